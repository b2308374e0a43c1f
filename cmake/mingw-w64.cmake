# Builds menurun for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The programs are linked statically, so that they need no DLL of the compiler's beside them.
# GoogleTest is built from its sources with the same compiler (MENURUN_GTEST_SOURCE, by
# default Debian's /usr/src/googletest). Where Wine is installed, the tests run under it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MENURUN_MINGW_PREFIX x86_64-w64-mingw32)
# The posix threads flavour: the C++ library's threads and mutexes are complete in it.
find_program(CMAKE_C_COMPILER NAMES ${MENURUN_MINGW_PREFIX}-gcc-posix ${MENURUN_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${MENURUN_MINGW_PREFIX}-g++-posix ${MENURUN_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${MENURUN_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MENURUN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program static, the compiler's own libraries and winpthread included.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest runs the Windows programs under Wine when it is there, quietly.
find_program(MENURUN_WINE NAMES wine wine64)
if(MENURUN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEDEBUG=-all ${MENURUN_WINE})
endif()
