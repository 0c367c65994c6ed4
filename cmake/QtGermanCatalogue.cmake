# Qt's own German catalogue (qtbase_de.qm) comes from the system's Qt
# translations (Debian: qttranslations5-l10n). It is located here and
# compiled into the program under :/res/resources/qtbase_de.qm; a build for
# Windows takes the same file (the Qt built for it has no translations).
# It is stored uncompressed: rcc would pack it to a third, but every start
# would then unpack all of it before QTranslator can map it.
get_target_property(_tauvo_qmake Qt${TAUVO_QT_MAJOR}::qmake IMPORTED_LOCATION)
execute_process(COMMAND ${_tauvo_qmake} -query QT_INSTALL_TRANSLATIONS
                OUTPUT_VARIABLE _tauvo_qt_translations
                OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(TAUVO_QTBASE_DE_QM qtbase_de.qm
          HINTS ${_tauvo_qt_translations} /usr/share/qt5/translations
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TAUVO_QTBASE_DE_QM)
    message(FATAL_ERROR "qtbase_de.qm not found in '${_tauvo_qt_translations}'. "
                        "Install Qt's translations (Debian: qttranslations5-l10n).")
endif()
set(TAUVO_QT_CATALOGUE_QRC ${CMAKE_CURRENT_BINARY_DIR}/qtcatalogue.qrc)
file(WRITE ${TAUVO_QT_CATALOGUE_QRC}.in
"<RCC>
  <qresource prefix=\"/res\">
    <file alias=\"resources/qtbase_de.qm\" compression-algorithm=\"none\">${TAUVO_QTBASE_DE_QM}</file>
  </qresource>
</RCC>
")
configure_file(${TAUVO_QT_CATALOGUE_QRC}.in ${TAUVO_QT_CATALOGUE_QRC} COPYONLY)
