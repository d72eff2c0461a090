# Draws the chart of time per message against its length from the
# benchmark's JSON output: one line per pass and one for the copy floor,
# from the Length/<series>/<n> rows and their best_ns counter.
#   INPUT   the JSON file (zorvek_bench --benchmark_out=FILE --benchmark_out_format=json)
#   OUTPUT  the SVG to write
#   GNUPLOT the gnuplot program (default: gnuplot)
cmake_minimum_required(VERSION 3.25)
if(NOT INPUT OR NOT OUTPUT)
  message(FATAL_ERROR "usage: cmake -DINPUT=bench.json -DOUTPUT=chart.svg -P plot_lengths.cmake")
endif()
if(NOT GNUPLOT)
  set(GNUPLOT gnuplot)
endif()

file(READ ${INPUT} json)
string(JSON count LENGTH "${json}" benchmarks)
set(series "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${json}" benchmarks ${i} name)
  string(JSON run_type GET "${json}" benchmarks ${i} run_type)
  if(NOT run_type STREQUAL "iteration" OR NOT name MATCHES "^Length/([a-z0-9]+)/([0-9]+)$")
    continue()
  endif()
  set(line ${CMAKE_MATCH_1})
  set(length ${CMAKE_MATCH_2})
  string(JSON nanoseconds GET "${json}" benchmarks ${i} best_ns)
  if(NOT line IN_LIST series)
    list(APPEND series ${line})
    set(rows_${line} "")
  endif()
  string(APPEND rows_${line} "${length} ${nanoseconds}\n")
endforeach()
if(NOT series)
  message(FATAL_ERROR "${INPUT} has no Length/ rows: run zorvek_bench with --benchmark_filter=Length/")
endif()

# The floor last, so that it is drawn over the passes where they meet.
list(REMOVE_ITEM series floor)
list(APPEND series floor)
# The series' rows go beside the JSON file.
get_filename_component(input_directory ${INPUT} DIRECTORY)
set(data_directory ${input_directory}/time_per_length_data)
file(MAKE_DIRECTORY ${data_directory})
foreach(line IN LISTS series)
  file(WRITE ${data_directory}/${line}.dat "${rows_${line}}")
endforeach()

string(JSON cpus ERROR_VARIABLE no_cpus GET "${json}" context num_cpus)
string(JSON mhz ERROR_VARIABLE no_mhz GET "${json}" context mhz_per_cpu)
list(JOIN series " " series_words)
execute_process(
  COMMAND ${GNUPLOT} -e "data='${data_directory}'; series='${series_words}'; output='${OUTPUT}'; machine='${cpus} CPUs at ${mhz} MHz'"
          ${CMAKE_CURRENT_LIST_DIR}/time_per_length.gnuplot
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gnuplot failed")
endif()
message(STATUS "wrote ${OUTPUT} (${series_words})")
