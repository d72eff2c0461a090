# Checks the Debian packages in PACKAGE_DIR: user-zorvek holds exactly the
# product, under /usr, with dependencies from dpkg-shlibdeps and none on
# libpurple, and runs the demo unpacked; user-zorvek-purple,
# user-zorvek-weechat, user-zorvek-hexchat and user-zorvek-znc are there exactly when their
# bridges are built, and depend on user-zorvek.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
zorvek_require_programs(dpkg-deb dpkg)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

zorvek_run(COMMAND ${DPKG_PROGRAM} --print-architecture OUTPUT architecture)
string(STRIP "${architecture}" architecture)
set(release ${VERSION}-1)

include(${BUILD_DIR}/CPackConfig.cmake)
set(main_deb user-zorvek_${release}_${architecture}.deb)
set(purple_deb user-zorvek-purple_${release}_${architecture}.deb)
set(expected_debs ${main_deb})
if("purple" IN_LIST CPACK_COMPONENTS_ALL)
  list(APPEND expected_debs ${purple_deb})
endif()
set(weechat_deb user-zorvek-weechat_${release}_${architecture}.deb)
if("weechat" IN_LIST CPACK_COMPONENTS_ALL)
  list(APPEND expected_debs ${weechat_deb})
endif()
set(hexchat_deb user-zorvek-hexchat_${release}_${architecture}.deb)
if("hexchat" IN_LIST CPACK_COMPONENTS_ALL)
  list(APPEND expected_debs ${hexchat_deb})
endif()
set(znc_deb user-zorvek-znc_${release}_${architecture}.deb)
if("znc" IN_LIST CPACK_COMPONENTS_ALL)
  list(APPEND expected_debs ${znc_deb})
endif()
file(GLOB debs RELATIVE ${PACKAGE_DIR} ${PACKAGE_DIR}/*.deb)
zorvek_expect_same_items("the package folder" "${debs}" "${expected_debs}")

function(deb_field deb field out)
  zorvek_run(COMMAND ${DPKG_DEB_PROGRAM} --field ${PACKAGE_DIR}/${deb} ${field} OUTPUT value)
  string(STRIP "${value}" value)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(expect_field deb field expected)
  deb_field(${deb} ${field} value)
  if(NOT value STREQUAL expected)
    message(FATAL_ERROR "${deb}: ${field} is '${value}', expected '${expected}'")
  endif()
endfunction()

# The files (not folders) a package holds, as absolute paths; the listing of
# each in `listing`.
function(deb_files deb out listing)
  zorvek_run(COMMAND ${DPKG_DEB_PROGRAM} --contents ${PACKAGE_DIR}/${deb} OUTPUT contents)
  string(REGEX MATCHALL "[^\n]+" lines "${contents}")
  set(files "")
  foreach(line IN LISTS lines)
    if(line MATCHES " \\.(/[^ ]*[^/])$")
      list(APPEND files ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
  set(${listing} "${contents}" PARENT_SCOPE)
endfunction()

expect_field(${main_deb} Package user-zorvek)
expect_field(${main_deb} Version ${release})
expect_field(${main_deb} Architecture ${architecture})
expect_field(${main_deb} Section net)
deb_field(${main_deb} Description description)
if(NOT description MATCHES "^[^\n]*Zorvek[^\n]*\n .*English")
  message(FATAL_ERROR "${main_deb}: Description wants a summary line and a longer text:\n${description}")
endif()
deb_field(${main_deb} Depends depends)
if(NOT depends MATCHES "(^|, )libc6 \\(>= [^)]+\\)" OR NOT depends MATCHES "libstdc\\+\\+6" OR depends MATCHES "purple")
  message(FATAL_ERROR "${main_deb}: Depends is '${depends}', expected the C and C++ runtimes and no libpurple")
endif()

set(main_files /usr/bin/zorvek-host /usr/include/user_zorvek/host_interface.h /usr/lib/user_zorvek/user_zorvek.so
               /usr/share/doc/user-zorvek/LICENSE /usr/share/doc/user-zorvek/README.md)
deb_files(${main_deb} files listing)
zorvek_expect_same_items(${main_deb} "${files}" "${main_files}")
if(NOT listing MATCHES "-rwxr-xr-x [^\n]* \\./usr/bin/zorvek-host\n")
  message(FATAL_ERROR "${main_deb}: zorvek-host is not executable:\n${listing}")
endif()

# Unpacked anywhere, the packaged zorvek-host finds the packaged module.
zorvek_run(COMMAND ${DPKG_DEB_PROGRAM} --extract ${PACKAGE_DIR}/${main_deb} ${WORK_DIR}/unpacked)
zorvek_expect_demo(${WORK_DIR}/unpacked/usr/bin/zorvek-host)

if(purple_deb IN_LIST expected_debs)
  expect_field(${purple_deb} Package user-zorvek-purple)
  expect_field(${purple_deb} Version ${release})
  expect_field(${purple_deb} Section net)
  deb_field(${purple_deb} Depends depends)
  if(NOT depends MATCHES "(^|, )user-zorvek \\(= ${release}\\)" OR NOT depends MATCHES "libpurple")
    message(FATAL_ERROR "${purple_deb}: Depends is '${depends}', expected user-zorvek (= ${release}) and libpurple")
  endif()
  deb_files(${purple_deb} files listing)
  foreach(file IN LISTS files)
    if(NOT file MATCHES "^/usr/lib/" OR file IN_LIST main_files)
      message(FATAL_ERROR "${purple_deb}: ${file} does not belong in it:\n${listing}")
    endif()
  endforeach()
  if(NOT files MATCHES "/zorvek_purple\\.so(;|$)")
    message(FATAL_ERROR "${purple_deb}: holds no zorvek_purple.so:\n${listing}")
  endif()
endif()

# The WeeChat plug-in goes where WeeChat looks for system plug-ins, and asks
# for the WeeChat whose plug-in API it was built for.
if(weechat_deb IN_LIST expected_debs)
  expect_field(${weechat_deb} Package user-zorvek-weechat)
  expect_field(${weechat_deb} Version ${release})
  expect_field(${weechat_deb} Section net)
  deb_field(${weechat_deb} Depends depends)
  if(NOT depends MATCHES "(^|, )user-zorvek \\(= ${release}\\)" OR NOT depends MATCHES "weechat-core \\(>= [0-9.]+\\)"
     OR NOT depends MATCHES "weechat-core \\(<< [0-9.]+~\\)")
    message(FATAL_ERROR "${weechat_deb}: Depends is '${depends}', expected user-zorvek (= ${release}) and a weechat-core range")
  endif()
  deb_files(${weechat_deb} files listing)
  zorvek_expect_same_items(${weechat_deb} "${files}" "/usr/${WEECHAT_PLUGIN_DIR}/zorvek.so")
endif()

# The HexChat plug-in goes where HexChat looks for system plug-ins, and finds
# the module there by a relative path: unpacked together, it lies there.
if(hexchat_deb IN_LIST expected_debs)
  expect_field(${hexchat_deb} Package user-zorvek-hexchat)
  expect_field(${hexchat_deb} Version ${release})
  expect_field(${hexchat_deb} Section net)
  deb_field(${hexchat_deb} Depends depends)
  if(NOT depends MATCHES "(^|, )user-zorvek \\(= ${release}\\)" OR NOT depends MATCHES "(^|, )hexchat \\(>= [0-9.]+\\)"
     OR NOT depends MATCHES "libstdc\\+\\+6")
    message(FATAL_ERROR "${hexchat_deb}: Depends is '${depends}', expected user-zorvek (= ${release}), hexchat and the C++ runtime")
  endif()
  deb_files(${hexchat_deb} files listing)
  zorvek_expect_same_items(${hexchat_deb} "${files}" "/usr/${HEXCHAT_PLUGIN_DIR}/zorvek.so")
  zorvek_run(COMMAND ${DPKG_DEB_PROGRAM} --extract ${PACKAGE_DIR}/${hexchat_deb} ${WORK_DIR}/unpacked)
  file(REAL_PATH ${WORK_DIR}/unpacked/usr/${HEXCHAT_PLUGIN_DIR}/${HEXCHAT_MODULE_FROM_PLUGIN} module)
  if(NOT EXISTS ${module} OR NOT module STREQUAL "${WORK_DIR}/unpacked/usr/lib/user_zorvek/user_zorvek.so")
    message(FATAL_ERROR "${hexchat_deb}: the plug-in looks for the module at ${module}, which the packages do not hold")
  endif()
endif()

# The ZNC module goes where ZNC looks for system modules, its template into
# ZNC's data folder for modules, and it asks for the ZNC it was built for,
# which loads no module built for another version.
if(znc_deb IN_LIST expected_debs)
  expect_field(${znc_deb} Package user-zorvek-znc)
  expect_field(${znc_deb} Version ${release})
  expect_field(${znc_deb} Section net)
  deb_field(${znc_deb} Depends depends)
  if(NOT depends MATCHES "(^|, )user-zorvek \\(= ${release}\\)" OR NOT depends MATCHES "znc \\(>= [0-9.]+\\)"
     OR NOT depends MATCHES "znc \\(<< [0-9.]+~\\)")
    message(FATAL_ERROR "${znc_deb}: Depends is '${depends}', expected user-zorvek (= ${release}) and a znc range")
  endif()
  deb_files(${znc_deb} files listing)
  zorvek_expect_same_items(${znc_deb} "${files}"
                           "/usr/${ZNC_MODULE_DIR}/zorvek.so;/usr/${ZNC_DATA_DIR}/zorvek/tmpl/index.tmpl")
endif()
