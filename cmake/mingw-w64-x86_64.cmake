# Cross-building the core, the tool and their tests for 64-bit Windows with
# Debian's MinGW-w64. The -posix compilers, because the win32 thread model of
# GCC 12 has no std::thread, which the tool's worker pool needs.
#
# RIDEWRIGHT_MINGW_PREFIX names the folder that scripts/build-mingw-libs
# filled with libpng, libjpeg-turbo and giflib (and links to the header-only
# libraries, stb_image among them); zlib comes from libz-mingw-w64-dev.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RIDEWRIGHT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RIDEWRIGHT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RIDEWRIGHT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${RIDEWRIGHT_MINGW_TRIPLE}-windres)

# Passed on to the compiler checks' own projects, which see only this file.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RIDEWRIGHT_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${RIDEWRIGHT_MINGW_TRIPLE})
if(RIDEWRIGHT_MINGW_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${RIDEWRIGHT_MINGW_PREFIX})
  # pkg-config must see the Windows libraries only, never the host's.
  set(ENV{PKG_CONFIG_LIBDIR} ${RIDEWRIGHT_MINGW_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
# libz.a, not the import library of a zlib1.dll that would have to ship too.
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The header-only CLI11 and nlohmann_json are found in the prefix too, where
# scripts/build-mingw-libs points them at Debian's headers: never /usr/include.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
