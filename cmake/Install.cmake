# Installation as a desktop user expects it (program, menu entry, icons,
# software-centre metadata, manual page):
#
#   cmake --install build --prefix ~/.local
#
# The Debian package (debian/, dpkg-buildpackage) installs through these
# same rules. The data files live in packaging/; the icons are drawn in
# resources/desktop/.

set(TAUVO_PACKAGE_NAME parametertauvo)
include(GNUInstallDirs)
# Debian keeps a package's documents under its package name, which must be
# lower case. GNUInstallDirs' DOCDIR takes the project name, and Qt 6's
# CMake files include GNUInstallDirs before this file could preset it, so
# the folder is named here.
set(TAUVO_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${TAUVO_PACKAGE_NAME})

# The reverse-DNS name under which the menu entry, the metadata and the
# icons are installed, so that desktops and software centres tie them
# together.
set(TAUVO_APP_ID de.velmor.ParameterTAUVO)
# The date of this version, for the metadata's release list and the
# manual page's footer.
set(TAUVO_RELEASE_DATE 2016-11-14)

set(_tauvo_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(_tauvo_generated ${PROJECT_BINARY_DIR}/packaging)

configure_file(${_tauvo_packaging}/${TAUVO_APP_ID}.metainfo.xml.in
               ${_tauvo_generated}/${TAUVO_APP_ID}.metainfo.xml @ONLY)

# Manual pages are installed compressed (Debian policy); -n leaves name and
# time out of the header, so the same page gives the same bytes. Each page
# has one source for English and German, so that the two cannot drift
# apart: lines marked "en: " or "de: " belong to that language alone.
find_program(TAUVO_GZIP gzip REQUIRED)
find_program(TAUVO_SED sed REQUIRED)
set(_tauvo_manpages)
foreach(page ParameterTAUVO tauvo-card)
    configure_file(${_tauvo_packaging}/${page}.1.in ${_tauvo_generated}/${page}.1.both @ONLY)
    foreach(language en de)
        if(language STREQUAL "en")
            set(_other de)
        else()
            set(_other en)
        endif()
        set(_page ${_tauvo_generated}/${language}/${page}.1)
        add_custom_command(
            OUTPUT ${_page}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${_tauvo_generated}/${language}
            COMMAND ${TAUVO_SED} -e "/^${_other}: /d" -e "s/^${language}: //" ${_tauvo_generated}/${page}.1.both > ${_page}
            COMMAND ${TAUVO_GZIP} -9 -n -c ${_page} > ${_page}.gz
            DEPENDS ${_tauvo_generated}/${page}.1.both
            COMMENT "Writing the manual page ${page}.1 (${language})"
            VERBATIM)
        list(APPEND _tauvo_manpages ${_page}.gz)
    endforeach()
endforeach()
add_custom_target(tauvo_manpage ALL DEPENDS ${_tauvo_manpages})

# Directories that install creates are asked for as 0755, the mode a
# package's directories must have (mkdir() still applies the umask; in the
# Debian package dh_fixperms sets them right anyway).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS ParameterTAUVO tauvo-card RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} BUNDLE DESTINATION .)
# The print module, where the program looks for it (report/CMakeLists.txt).
install(TARGETS tauvo_print LIBRARY DESTINATION ${TAUVO_PRINT_MODULE_INSTALL_DIR})
install(FILES ${_tauvo_packaging}/${TAUVO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_tauvo_generated}/${TAUVO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The parameter file type, recognised by its first bytes. Debian's
# shared-mime-info rebuilds its cache through a trigger; a prefix install
# needs `update-mime-database PREFIX/share/mime` once.
install(FILES ${_tauvo_packaging}/${TAUVO_APP_ID}.mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${TAUVO_APP_ID}.xml)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/parametertauvo.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TAUVO_APP_ID}.svg)
foreach(size 48 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/parametertauvo-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${TAUVO_APP_ID}.png)
endforeach()
# English as the default, German where the locale asks for it.
foreach(page ParameterTAUVO tauvo-card)
    install(FILES ${_tauvo_generated}/en/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${_tauvo_generated}/de/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)
endforeach()
# Where bash-completion looks for a command's completion when it is first
# used.
install(FILES ${_tauvo_packaging}/tauvo-card.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME tauvo-card)
# The one copyright file, in Debian's machine-readable format.
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright DESTINATION ${TAUVO_INSTALL_DOCDIR})
