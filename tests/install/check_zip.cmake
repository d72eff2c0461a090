# Checks the Windows zips in PACKAGE_DIR: ZIP_NAME.zip holds exactly the
# product and a short README in a top folder of its name, and, unpacked, its
# zorvek-host.exe runs the demo with the DLL beside it; HEXCHAT_ZIP_NAME.zip,
# when the HexChat plug-in is built, holds exactly zorvek.dll and
# user_zorvek\user_zorvek.dll, as they go in HexChat's addons folder, with a
# README and the licence, in a top folder of its own name. Each README is a
# Windows text file that names every file of its zip, the licence is
# LICENSE's, and no DLL or program keeps debug sections (read with OBJDUMP).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

file(GLOB archives RELATIVE ${PACKAGE_DIR} ${PACKAGE_DIR}/*.zip)
set(expected_archives ${ZIP_NAME}.zip)
if(HEXCHAT_ZIP_NAME)
  list(APPEND expected_archives ${HEXCHAT_ZIP_NAME}.zip)
endif()
zorvek_expect_same_items("the package folder" "${archives}" "${expected_archives}")

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# Unpacks NAME.zip into its own folder under WORK_DIR, checking that it holds
# exactly `expected` under a top folder NAME; `binaries` of them must have no
# debug sections, and its README.txt, with Windows' line ends, must name
# every file.
function(check_zip name expected binaries)
  set(zip ${PACKAGE_DIR}/${name}.zip)
  zorvek_run(COMMAND ${CMAKE_COMMAND} -E tar tf ${zip} OUTPUT listing)
  string(REGEX MATCHALL "[^\n]*[^/\n]\n" files "${listing}")
  string(REPLACE "\n" "" files "${files}")
  list(TRANSFORM expected PREPEND ${name}/ OUTPUT_VARIABLE expected_files)
  zorvek_expect_same_items(${zip} "${files}" "${expected_files}")

  file(MAKE_DIRECTORY ${WORK_DIR}/${name}-unpacked)
  zorvek_run(COMMAND ${CMAKE_COMMAND} -E tar xf ${zip} WORKING_DIRECTORY ${WORK_DIR}/${name}-unpacked)
  set(top ${WORK_DIR}/${name}-unpacked/${name})
  foreach(binary IN LISTS binaries)
    zorvek_run(COMMAND ${OBJDUMP} --section-headers ${top}/${binary} OUTPUT sections)
    if(sections MATCHES "[ \n](\\.debug[^ \n]*)")
      message(FATAL_ERROR "${zip}: ${binary} is not stripped; it holds ${CMAKE_MATCH_1}")
    endif()
  endforeach()

  # file(READ) drops carriage returns, so the line ends are read as bytes.
  file(READ ${top}/README.txt bytes HEX)
  string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
  string(REPLACE "0d 0a " "" bytes "${bytes}")
  if(bytes MATCHES "(^| )0[ad] ")
    message(FATAL_ERROR "${zip}: README.txt has line ends other than Windows' CRLF")
  endif()
  file(READ ${top}/README.txt readme)
  foreach(file IN LISTS expected)
    string(REPLACE "/" "\\" windows_path "${file}")
    string(FIND "${readme}" "${windows_path}" named_at)
    if(named_at EQUAL -1)
      message(FATAL_ERROR "${zip}: README.txt does not say what ${windows_path} is")
    endif()
  endforeach()
endfunction()

check_zip(${ZIP_NAME} "README.txt;bin/user_zorvek.dll;bin/zorvek-host.exe;include/user_zorvek/host_interface.h;doc/LICENSE;doc/README.md"
          "bin/user_zorvek.dll;bin/zorvek-host.exe")
zorvek_expect_demo(${WORK_DIR}/${ZIP_NAME}-unpacked/${ZIP_NAME}/bin/zorvek-host.exe)

if(HEXCHAT_ZIP_NAME)
  check_zip(${HEXCHAT_ZIP_NAME} "README.txt;LICENSE.txt;zorvek.dll;user_zorvek/user_zorvek.dll"
            "zorvek.dll;user_zorvek/user_zorvek.dll")
  file(READ ${SOURCE_DIR}/LICENSE license)
  file(READ ${WORK_DIR}/${HEXCHAT_ZIP_NAME}-unpacked/${HEXCHAT_ZIP_NAME}/LICENSE.txt zipped_license)
  if(NOT zipped_license STREQUAL license)
    message(FATAL_ERROR "${HEXCHAT_ZIP_NAME}.zip: LICENSE.txt is not LICENSE")
  endif()
endif()
