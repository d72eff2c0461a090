# Reads the version resource of the DLL MODULE back with wrestool and checks
# its numeric versions and its strings against the project's VERSION.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
zorvek_require_programs(wrestool)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(resource ${WORK_DIR}/version.res)
# Type 16 is RT_VERSION.
execute_process(COMMAND ${WRESTOOL_PROGRAM} --extract --raw --type=16 ${MODULE} OUTPUT_FILE ${resource}
                RESULT_VARIABLE status ERROR_VARIABLE errors)
file(SIZE ${resource} size)
if(NOT status EQUAL 0 OR size EQUAL 0)
  message(FATAL_ERROR "${MODULE} has no version resource: ${errors}")
endif()

# The fixed part: after its signature 0xFEEF04BD and the structure version
# come the file and product versions, each as two little-endian 32-bit words
# holding major.minor and patch.tweak.
file(READ ${resource} bytes HEX)
string(FIND "${bytes}" "bd04effe" signature)
if(signature EQUAL -1)
  message(FATAL_ERROR "${MODULE}: the version resource has no fixed part")
endif()
function(word_at hex_offset out)
  string(SUBSTRING "${bytes}" ${hex_offset} 8 word)
  string(REGEX REPLACE "^(..)(..)(..)(..)$" "\\4\\3\\2\\1" word "${word}")
  math(EXPR value "0x${word}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()
function(version_at hex_offset out)
  word_at(${hex_offset} high)
  math(EXPR low_offset "${hex_offset} + 8")
  word_at(${low_offset} low)
  math(EXPR major "${high} >> 16")
  math(EXPR minor "${high} & 0xFFFF")
  math(EXPR patch "${low} >> 16")
  math(EXPR tweak "${low} & 0xFFFF")
  set(${out} "${major}.${minor}.${patch}.${tweak}" PARENT_SCOPE)
endfunction()
math(EXPR file_version_at "${signature} + 16")
math(EXPR product_version_at "${signature} + 32")
version_at(${file_version_at} file_version)
version_at(${product_version_at} product_version)

string(REPLACE "." ";" parts "${VERSION}")
list(LENGTH parts count)
while(count LESS 4)
  list(APPEND parts 0)
  math(EXPR count "${count} + 1")
endwhile()
list(JOIN parts "." four_part_version)
if(NOT file_version STREQUAL four_part_version OR NOT product_version STREQUAL four_part_version)
  message(FATAL_ERROR "${MODULE}: file version ${file_version}, product version ${product_version}, "
                      "expected ${four_part_version}")
endif()

# The strings: each name is followed by its value.
file(STRINGS ${resource} strings ENCODING UTF-16LE LENGTH_MINIMUM 1)
set(expected
  "FileVersion=${VERSION}"
  "ProductVersion=${VERSION}"
  "ProductName=user_zorvek"
  "OriginalFilename=user_zorvek.dll"
  "FileDescription=Zorvek translation plug-in for instant messaging"
  "LegalCopyright=Copyright (c) 2026 the user_zorvek authors. MIT License.")
foreach(pair IN LISTS expected)
  string(REGEX MATCH "^([^=]+)=(.*)$" pair "${pair}")
  set(name ${CMAKE_MATCH_1})
  set(value ${CMAKE_MATCH_2})
  list(FIND strings ${name} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${MODULE}: the version resource has no ${name}; its strings: ${strings}")
  endif()
  math(EXPR at "${at} + 1")
  list(GET strings ${at} actual)
  if(NOT actual STREQUAL value)
    message(FATAL_ERROR "${MODULE}: ${name} is '${actual}', expected '${value}'")
  endif()
  message(STATUS "${name}: ${actual}")
endforeach()
