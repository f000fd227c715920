# GoogleTest for a cross build: Debian's googletest package ships its sources, not libraries
# for other targets, so they are built here with the cross compiler. Its own build gives the
# targets find_package(GTest) gives a native build (GTest::gtest, GTest::gtest_main...).
set(OSTREL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian: googletest)")
if(NOT EXISTS "${OSTREL_GOOGLETEST_SOURCE}/CMakeLists.txt")
  message(FATAL_ERROR "No GoogleTest sources in ${OSTREL_GOOGLETEST_SOURCE}: install Debian's googletest (tools/deps.sh win)")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
# SYSTEM: its headers stay quiet in our warnings, as the native package's do.
add_subdirectory(${OSTREL_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(target gtest gtest_main gmock gmock_main)
  # Its own code is not held to our warnings: none is shown, so none can stop the build.
  target_compile_options(${target} PRIVATE -w)
endforeach()
