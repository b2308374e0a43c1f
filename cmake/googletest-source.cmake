# GoogleTest from its sources (Debian's googletest package puts them in /usr/src/googletest),
# built with the compiler of this build, for a build whose compiler has no GoogleTest of its
# own (the Windows one). It gives the same GTest::gtest and GTest::gtest_main targets as the
# installed package.
set(MENURUN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source folder")
if(NOT EXISTS ${MENURUN_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources are not in ${MENURUN_GTEST_SOURCE} (install googletest or set MENURUN_GTEST_SOURCE)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
# Its own warnings are not this project's: it is built with its own flags only.
get_directory_property(menurun_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
add_subdirectory(${MENURUN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${menurun_options}")
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
