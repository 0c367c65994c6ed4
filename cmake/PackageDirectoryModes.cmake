# Run by CPack on the staged files before it packs them (CPACK_PRE_BUILD_SCRIPTS).
#
# install() creates directories with mkdir(), which the umask of whoever
# runs cpack trims: under umask 077 every directory of the package would
# be 0700 and unreadable for users once installed. Debian wants 0755.
file(GLOB_RECURSE _tauvo_staged_dirs LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(path ${CPACK_TEMPORARY_DIRECTORY} ${_tauvo_staged_dirs})
    if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
        file(CHMOD "${path}" DIRECTORY_PERMISSIONS
             OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endforeach()
