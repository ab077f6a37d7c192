# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (posix threads, which
# std::jthread needs) against the prefix scripts/windows/dependencias.sh builds.
# The prefix is SALDORA_WINDOWS_PREFIXO, or the script's default cache folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SALDORA_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${SALDORA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SALDORA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${SALDORA_MINGW}-windres)

if(DEFINED ENV{SALDORA_WINDOWS_PREFIXO})
    set(SALDORA_WINDOWS_PREFIXO "$ENV{SALDORA_WINDOWS_PREFIXO}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(SALDORA_WINDOWS_PREFIXO "$ENV{XDG_CACHE_HOME}/saldora/windows/prefixo")
else()
    set(SALDORA_WINDOWS_PREFIXO "$ENV{HOME}/.cache/saldora/windows/prefixo")
endif()

set(CMAKE_FIND_ROOT_PATH "${SALDORA_WINDOWS_PREFIXO}" /usr/${SALDORA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the prefix's and MinGW's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} "${SALDORA_WINDOWS_PREFIXO}/lib/pkgconfig:/usr/${SALDORA_MINGW}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Qt's build tools (moc, uic, rcc) come from Debian's native Qt of the same version.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
