# Windows: the program's icon and version in Explorer (a resource file for
# each program) and a folder that holds everything both programs need to
# run on a PC without Qt: the programs, Qt's DLLs and plugins, the
# compiler's runtime. scripts/build-windows packs that folder as a zip and
# as an installer (packaging/windows/ParameterTAUVO.nsi).

set(TAUVO_COMPANY "Velmor GmbH")
set(TAUVO_RC_MANIFEST "${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest")
string(REPLACE "." "," TAUVO_VERSION_COMMAS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")

foreach(program ParameterTAUVO tauvo-card)
    set(TAUVO_RC_PROGRAM ${program})
    if(program STREQUAL "ParameterTAUVO")
        set(TAUVO_RC_DESCRIPTION "ParameterTAUVO")
        set(TAUVO_RC_ICON "IDI_ICON1 ICON \"${PROJECT_SOURCE_DIR}/resources/ParameterTAUVO.ico\"")
    else()
        set(TAUVO_RC_DESCRIPTION "tauvo-card")
        set(TAUVO_RC_ICON "")
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in
                   ${PROJECT_BINARY_DIR}/${program}.rc @ONLY)
    target_sources(${program} PRIVATE ${PROJECT_BINARY_DIR}/${program}.rc)
    set_source_files_properties(${PROJECT_BINARY_DIR}/${program}.rc PROPERTIES OBJECT_DEPENDS ${TAUVO_RC_MANIFEST})
endforeach()

# Qt and the compiler's runtime beside the programs. Only what the two
# programs load: the platform plugin, the style, printing, the image
# formats of the pictures and the icon.
get_target_property(_tauvo_qtcore_dll Qt5::Core IMPORTED_LOCATION_RELEASE)
if(NOT _tauvo_qtcore_dll)
    get_target_property(_tauvo_qtcore_dll Qt5::Core IMPORTED_LOCATION)
endif()
get_filename_component(_tauvo_qt_bin ${_tauvo_qtcore_dll} DIRECTORY)
get_filename_component(_tauvo_qt_prefix ${_tauvo_qt_bin} DIRECTORY)
set(TAUVO_WINDOWS_QT_DLLS Qt5Core Qt5Gui Qt5Widgets Qt5PrintSupport)
set(TAUVO_WINDOWS_QT_PLUGINS
    platforms/qwindows
    styles/qwindowsvistastyle
    printsupport/windowsprintersupport
    imageformats/qjpeg
    imageformats/qico
    imageformats/qgif)

# The compiler's runtime libraries, found where the cross compiler keeps
# them (libstdc++ and libgcc beside the compiler, winpthread in the
# mingw-w64 system folder).
set(TAUVO_WINDOWS_RUNTIME)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE _tauvo_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${_tauvo_dll}")
        find_file(_tauvo_dll_found ${dll} PATHS /usr/${TAUVO_MINGW_PREFIX}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
        set(_tauvo_dll ${_tauvo_dll_found})
        unset(_tauvo_dll_found CACHE)
    endif()
    if(NOT EXISTS "${_tauvo_dll}")
        message(FATAL_ERROR "${dll} not found for ${CMAKE_CXX_COMPILER}")
    endif()
    list(APPEND TAUVO_WINDOWS_RUNTIME ${_tauvo_dll})
endforeach()

install(TARGETS ParameterTAUVO tauvo-card RUNTIME DESTINATION .)
# The print module beside the program, where it looks first.
install(TARGETS tauvo_print LIBRARY DESTINATION .)
foreach(dll ${TAUVO_WINDOWS_QT_DLLS})
    install(FILES ${_tauvo_qt_bin}/${dll}.dll DESTINATION .)
endforeach()
foreach(plugin ${TAUVO_WINDOWS_QT_PLUGINS})
    get_filename_component(_tauvo_plugin_dir ${plugin} DIRECTORY)
    install(FILES ${_tauvo_qt_prefix}/plugins/${plugin}.dll DESTINATION ${_tauvo_plugin_dir})
endforeach()
install(FILES ${TAUVO_WINDOWS_RUNTIME} DESTINATION .)
# Debian's mingw-w64 runtime carries its debugging data (libstdc++ alone is
# 23 MB); `cmake --install --strip` strips only what this project builds.
if(CMAKE_STRIP)
    foreach(_tauvo_dll ${TAUVO_WINDOWS_RUNTIME})
        get_filename_component(_tauvo_dll_name ${_tauvo_dll} NAME)
        install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${_tauvo_dll_name}\")
endif()")
    endforeach()
endif()
# No qt.conf needed: Qt looks for its plugins beside the program.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/LIESMICH.txt
              ${PROJECT_SOURCE_DIR}/resources/ParameterTAUVO.ico
        DESTINATION .)
