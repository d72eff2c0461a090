# Makes the packages cpack is set up for in BUILD_DIR, and on Linux the
# source archive, into PACKAGE_DIR, for the checks that follow.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

file(REMOVE_RECURSE ${PACKAGE_DIR})
if(NOT WINDOWS)
  # The Debian packages' dependencies come from dpkg-shlibdeps.
  zorvek_require_programs(dpkg-deb dpkg-shlibdeps)
endif()
zorvek_run(COMMAND ${CPACK} --config ${BUILD_DIR}/CPackConfig.cmake -B ${PACKAGE_DIR} WORKING_DIRECTORY ${BUILD_DIR})
if(NOT WINDOWS)
  zorvek_run(COMMAND ${CPACK} --config ${BUILD_DIR}/CPackSourceConfig.cmake -B ${PACKAGE_DIR}
             WORKING_DIRECTORY ${BUILD_DIR})
endif()
