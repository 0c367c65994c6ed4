#pragma once

#include <QString>

// The version of ParameterTAUVO and tauvo-card ("2.0.6"): the CMake
// project's version, which the build checks against debian/changelog, so
// the About box, both programs' --version, the manual pages, the metadata
// and the package all say the same.
QString programVersion();
