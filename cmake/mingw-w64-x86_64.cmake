# Cross-compiling for 64-bit Windows on Debian with the mingw-w64 compilers
# (g++-mingw-w64-x86-64-posix: the POSIX thread model that Qt's build
# expects). scripts/build-windows passes this file and the Qt folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TAUVO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAUVO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAUVO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TAUVO_MINGW_PREFIX}-windres)

# Libraries and headers come from the Windows Qt build and the mingw-w64
# system folder only; programs (moc, rcc, uic) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TAUVO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
