# Runs Debian's lintian on every Debian package in PACKAGE_DIR: none may
# draw an error or a warning. What a package tells lintian to pass over is in
# its overrides, each with its reason.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
zorvek_require_programs(lintian)

file(GLOB debs ${PACKAGE_DIR}/*.deb)
if(NOT debs)
  message(FATAL_ERROR "no Debian packages in ${PACKAGE_DIR}")
endif()
execute_process(COMMAND ${LINTIAN_PROGRAM} --fail-on error,warning ${debs} OUTPUT_VARIABLE findings
                ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR findings MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "lintian (exit ${status}) on ${debs}:\n${findings}${errors}")
endif()
list(LENGTH debs count)
message(STATUS "lintian found no errors or warnings in ${count} packages")
