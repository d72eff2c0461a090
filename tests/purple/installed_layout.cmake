# Installs the bridge (component "purple") under a fresh prefix, with the
# module where installation puts it, and has a libpurple client load it;
# then moves the whole prefix and loads it again. The bridge must find the
# module both times, by its path relative to the bridge's own folder.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component purple --prefix ${WORK}/prefix
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installing the bridge failed")
endif()
file(COPY ${MODULE} DESTINATION ${WORK}/prefix/${MODULE_DIR})

# Under AddressSanitizer, leaks are not checked: libpurple leaves many at exit.
if(DEFINED ENV{ASAN_OPTIONS})
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
endif()

foreach(prefix prefix moved)
  if(prefix STREQUAL "moved")
    file(RENAME ${WORK}/prefix ${WORK}/moved)
  endif()
  set(bridge ${WORK}/${prefix}/${PLUGIN_DIR}/zorvek_purple.so)
  if(NOT EXISTS ${bridge})
    message(FATAL_ERROR "not installed: ${bridge}")
  endif()
  file(WRITE ${WORK}/commands.txt "load\t${bridge}\nquit\n")
  file(REMOVE_RECURSE ${WORK}/user)
  execute_process(COMMAND ${CLIENT} ${WORK}/user INPUT_FILE ${WORK}/commands.txt OUTPUT_VARIABLE events
                  RESULT_VARIABLE status TIMEOUT 30)
  if(NOT status EQUAL 0 OR NOT events MATCHES "\nplugin-loaded\n")
    message(FATAL_ERROR "the bridge installed in ${WORK}/${prefix} did not load (${status}):\n${events}")
  endif()
endforeach()
