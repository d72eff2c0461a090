# Runs the test suite of BUILD_DIR with profiling on, merges the profiles of
# the test programs and of every loaded copy of the module, and reports line
# and branch coverage of SOURCE_DIR/plugin and SOURCE_DIR/translate.
find_program(LLVM_PROFDATA NAMES llvm-profdata-14 llvm-profdata REQUIRED)
find_program(LLVM_COV NAMES llvm-cov-14 llvm-cov REQUIRED)
set(profiles ${BUILD_DIR}/coverage)
file(REMOVE_RECURSE ${profiles})
file(MAKE_DIRECTORY ${profiles})

set(ENV{LLVM_PROFILE_FILE} ${profiles}/%m-%p.profraw)
set(ENV{ZORVEK_DIFFERENTIAL_TEXTS} 100000)
execute_process(COMMAND ctest --test-dir ${BUILD_DIR} --output-on-failure RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tests failed")
endif()

file(GLOB raw ${profiles}/*.profraw)
execute_process(COMMAND ${LLVM_PROFDATA} merge -sparse ${raw} -o ${profiles}/merged.profdata COMMAND_ERROR_IS_FATAL ANY)

set(objects ${BUILD_DIR}/bin/user_zorvek.so -object ${BUILD_DIR}/bin/zorvek_translator_tests)
set(only_module_sources ${SOURCE_DIR}/plugin ${SOURCE_DIR}/translate)
execute_process(COMMAND ${LLVM_COV} report ${objects} -instr-profile=${profiles}/merged.profdata
                        -show-branch-summary ${only_module_sources} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${LLVM_COV} show ${objects} -instr-profile=${profiles}/merged.profdata -show-branches=count
                        -format=html -output-dir=${profiles}/html ${only_module_sources} COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "line by line: ${profiles}/html/index.html")
