# Runs each fuzzer in FUZZERS for SECONDS over FUZZ_DIR/corpus/<name>, with
# FUZZ_DIR/<name>.dict, keeping new inputs in WORK_DIR. Fails on any finding.
# FUZZ_DIR/<name>.options, where there is one, holds further flags, one a line.
foreach(fuzzer IN LISTS FUZZERS)
  string(REPLACE "_fuzz" "" target ${fuzzer})
  set(scratch ${WORK_DIR}/${target})
  file(REMOVE_RECURSE ${scratch})
  file(MAKE_DIRECTORY ${scratch}/corpus ${scratch}/findings)
  set(options "")
  if(EXISTS ${FUZZ_DIR}/${target}.options)
    file(STRINGS ${FUZZ_DIR}/${target}.options options)
  endif()
  message(STATUS "fuzzing ${target} for ${SECONDS} s ${options}")
  execute_process(
    COMMAND ${BIN_DIR}/${fuzzer} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048
            -dict=${FUZZ_DIR}/${target}.dict -artifact_prefix=${scratch}/findings/ -print_final_stats=1 ${options}
            ${scratch}/corpus ${FUZZ_DIR}/corpus/${target}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${target}: finding in ${scratch}/findings")
  endif()
endforeach()
