# Checks the Windows zips in PACKAGE_DIR: ZIP_NAME.zip holds exactly the
# product in one top folder, and, unpacked, its zorvek-host.exe runs the demo
# with the DLL beside it; HEXCHAT_ZIP_NAME.zip, when the HexChat plug-in is
# built, holds exactly zorvek.dll and user_zorvek\user_zorvek.dll, as they
# go in HexChat's addons folder, in the same top folder.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(zip ${PACKAGE_DIR}/${ZIP_NAME}.zip)
file(GLOB archives RELATIVE ${PACKAGE_DIR} ${PACKAGE_DIR}/*.zip)
set(expected_archives ${ZIP_NAME}.zip)
if(HEXCHAT_ZIP_NAME)
  list(APPEND expected_archives ${HEXCHAT_ZIP_NAME}.zip)
endif()
zorvek_expect_same_items("the package folder" "${archives}" "${expected_archives}")

zorvek_run(COMMAND ${CMAKE_COMMAND} -E tar tf ${zip} OUTPUT listing)
string(REGEX MATCHALL "[^\n]*[^/\n]\n" files "${listing}")
string(REPLACE "\n" "" files "${files}")
set(expected bin/user_zorvek.dll bin/zorvek-host.exe include/user_zorvek/host_interface.h doc/LICENSE doc/README.md)
list(TRANSFORM expected PREPEND ${ZIP_NAME}/)
zorvek_expect_same_items(${zip} "${files}" "${expected}")

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
zorvek_run(COMMAND ${CMAKE_COMMAND} -E tar xf ${zip} WORKING_DIRECTORY ${WORK_DIR})
zorvek_expect_demo(${WORK_DIR}/${ZIP_NAME}/bin/zorvek-host.exe)

if(HEXCHAT_ZIP_NAME)
  set(hexchat_zip ${PACKAGE_DIR}/${HEXCHAT_ZIP_NAME}.zip)
  zorvek_run(COMMAND ${CMAKE_COMMAND} -E tar tf ${hexchat_zip} OUTPUT listing)
  string(REGEX MATCHALL "[^\n]*[^/\n]\n" files "${listing}")
  string(REPLACE "\n" "" files "${files}")
  set(expected zorvek.dll user_zorvek/user_zorvek.dll)
  list(TRANSFORM expected PREPEND ${ZIP_NAME}/)
  zorvek_expect_same_items(${hexchat_zip} "${files}" "${expected}")
endif()
