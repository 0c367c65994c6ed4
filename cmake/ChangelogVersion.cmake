# The version is set once, in project() above. The Debian package takes its
# version from debian/changelog, so the newest entry there must name the
# same upstream version; a release that bumps one and not the other stops
# here rather than shipping a package whose About box and --version
# disagree with dpkg.
set(_tauvo_changelog ${PROJECT_SOURCE_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_tauvo_changelog})
file(STRINGS ${_tauvo_changelog} _tauvo_changelog_head LIMIT_COUNT 1)
# "parametertauvo (2.0.6) unstable; urgency=medium", or "(2.0.6-1)" for a
# package revision: the upstream part is what counts.
if(NOT _tauvo_changelog_head MATCHES "^[a-z0-9.+-]+ \\(([0-9]+:)?([^ )]+)\\) ")
    message(FATAL_ERROR "debian/changelog does not start with an entry line: '${_tauvo_changelog_head}'")
endif()
string(REGEX REPLACE "-[^-]*$" "" _tauvo_changelog_version "${CMAKE_MATCH_2}")
if(NOT _tauvo_changelog_version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "debian/changelog is at version ${_tauvo_changelog_version}, the project at "
                        "${PROJECT_VERSION}: add a changelog entry (dch -v ${PROJECT_VERSION}) or correct project()")
endif()

configure_file(${PROJECT_SOURCE_DIR}/params/ProgramVersion.cpp.in ${PROJECT_BINARY_DIR}/generated/ProgramVersion.cpp
               @ONLY)
target_sources(tauvo_core PRIVATE params/ProgramVersion.h ${PROJECT_BINARY_DIR}/generated/ProgramVersion.cpp)
