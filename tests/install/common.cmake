# Helpers shared by the install and package checks.

# A test that cannot run here stops with this message, which its
# SKIP_REGULAR_EXPRESSION turns into "skipped".
function(zorvek_skip reason)
  message(FATAL_ERROR "zorvek-test-skipped: ${reason}")
endfunction()

function(zorvek_in_ci out)
  if("$ENV{CI}" STREQUAL "true")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Finds each program, setting <NAME>_PROGRAM. Where one is missing the test
# is skipped, except in CI, which must have them all.
function(zorvek_require_programs)
  foreach(name IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "${name}" variable)
    string(TOUPPER "${variable}_PROGRAM" variable)
    find_program(${variable} ${name})
    if(NOT ${variable})
      zorvek_in_ci(in_ci)
      if(in_ci)
        message(FATAL_ERROR "${name} is not installed")
      endif()
      zorvek_skip("${name} is not installed")
    endif()
    set(${variable} ${${variable}} PARENT_SCOPE)
  endforeach()
endfunction()

# Runs a command, failing with its output unless it exits 0.
function(zorvek_run)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT;WORKING_DIRECTORY" "COMMAND")
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  execute_process(COMMAND ${arg_COMMAND} WORKING_DIRECTORY ${arg_WORKING_DIRECTORY}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN arg_COMMAND " " shown)
    message(FATAL_ERROR "${shown}: exit ${status}\n${output}${errors}")
  endif()
  if(arg_OUTPUT)
    string(REPLACE "\r\n" "\n" output "${output}")
    set(${arg_OUTPUT} "${output}" PARENT_SCOPE)
  endif()
endfunction()

# Fails unless `actual` and `expected` hold the same items, in any order.
function(zorvek_expect_same_items what actual expected)
  list(SORT actual)
  list(SORT expected)
  if(NOT actual STREQUAL expected)
    list(JOIN actual "\n  " actual_lines)
    list(JOIN expected "\n  " expected_lines)
    message(FATAL_ERROR "${what} holds:\n  ${actual_lines}\nexpected exactly:\n  ${expected_lines}")
  endif()
endfunction()

# The files (not folders) under `folder`, relative to it.
function(zorvek_files_under folder out)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${folder} ${folder}/*)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Runs PROGRAM (through EMULATOR, if set) on the demo script from an
# unrelated folder, with no --module, and compares its transcript.
function(zorvek_expect_demo program)
  file(READ ${DEMO_EXPECTED} expected)
  zorvek_run(COMMAND ${EMULATOR} ${program} ${DEMO_SCRIPT} OUTPUT transcript WORKING_DIRECTORY ${WORK_DIR})
  if(NOT transcript STREQUAL expected)
    file(WRITE ${WORK_DIR}/actual-transcript.txt "${transcript}")
    message(FATAL_ERROR "${program} on the demo: the transcript in ${WORK_DIR}/actual-transcript.txt differs from ${DEMO_EXPECTED}")
  endif()
endfunction()
