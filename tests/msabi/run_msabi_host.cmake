# Runs a Microsoft-ABI test host under wine and checks how it ended.
#   WINE       the wine loader
#   HOST       the host program
#   OUTPUT     file for its output (wine writes to a file at once; on a pipe
#              each run waits about two seconds for the wineserver)
#   MUST_FAIL  for a host that does not match the module: a regular
#              expression its output must match, and it must not succeed
execute_process(COMMAND ${WINE} ${HOST} OUTPUT_FILE ${OUTPUT} ERROR_FILE ${OUTPUT}.stderr RESULT_VARIABLE status)
file(READ ${OUTPUT} output)
file(READ ${OUTPUT}.stderr errors)
message("${output}${errors}")
if(MUST_FAIL)
  if(status EQUAL 0)
    message(FATAL_ERROR "a mismatched host passed its checks")
  endif()
  if(NOT output MATCHES "${MUST_FAIL}")
    message(FATAL_ERROR "exit code ${status}, but not the check expected to fail: ${MUST_FAIL}")
  endif()
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "exit code ${status}")
endif()
