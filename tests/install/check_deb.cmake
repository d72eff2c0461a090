# Checks the Debian packages in PACKAGE_DIR: user-zorvek holds exactly the
# product, under /usr, with dependencies from dpkg-shlibdeps and none on
# libpurple, and runs the demo unpacked; user-zorvek-purple,
# user-zorvek-pidgin, user-zorvek-weechat, user-zorvek-hexchat and
# user-zorvek-znc are there exactly when their bridges are built, and depend
# on user-zorvek (the Pidgin indicator's on user-zorvek-purple, which needs
# no GTK). Every package has the same Maintainer, no maintainer scripts, and
# its copyright file, Debian changelog and lintian overrides.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
zorvek_require_programs(dpkg-deb dpkg gzip)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

zorvek_run(COMMAND ${DPKG_PROGRAM} --print-architecture OUTPUT architecture)
string(STRIP "${architecture}" architecture)
set(release ${VERSION}-1)

include(${BUILD_DIR}/CPackConfig.cmake)
set(expected_debs "")
foreach(component IN ITEMS main purple pidgin weechat hexchat znc irssi)
  if(component STREQUAL "main")
    set(package user-zorvek)
  else()
    set(package user-zorvek-${component})
  endif()
  set(${component}_deb ${package}_${release}_${architecture}.deb)
  if(component IN_LIST CPACK_COMPONENTS_ALL)
    list(APPEND expected_debs ${${component}_deb})
  endif()
endforeach()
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

# What every package holds besides its own files: the copyright file and the
# Debian changelog in its documentation folder, and its lintian overrides.
function(package_texts deb out)
  string(REGEX REPLACE "_.*" "" package ${deb})
  set(${out} /usr/share/doc/${package}/copyright /usr/share/doc/${package}/changelog.Debian.gz
             /usr/share/lintian/overrides/${package} PARENT_SCOPE)
endfunction()

# Fails unless the package holds exactly `own` and its texts.
function(expect_files deb own)
  package_texts(${deb} texts)
  deb_files(${deb} files listing)
  zorvek_expect_same_items(${deb} "${files}" "${own};${texts}")
endfunction()

# One Maintainer, set in one place, and no maintainer scripts: the modules are
# loaded by path, so there is nothing for ldconfig to do.
foreach(deb IN LISTS expected_debs)
  expect_field(${deb} Version ${release})
  expect_field(${deb} Section net)
  expect_field(${deb} Maintainer "${CPACK_PACKAGE_CONTACT}")
  zorvek_run(COMMAND ${DPKG_DEB_PROGRAM} --info ${PACKAGE_DIR}/${deb} OUTPUT info)
  if(info MATCHES " (preinst|postinst|prerm|postrm)([ \n]|$)")
    message(FATAL_ERROR "${deb} has a maintainer script, ${CMAKE_MATCH_1}:\n${info}")
  endif()
endforeach()

expect_field(${main_deb} Package user-zorvek)
expect_field(${main_deb} Architecture ${architecture})
deb_field(${main_deb} Description description)
if(NOT description MATCHES "^[^\n]*Zorvek[^\n]*\n .*English")
  message(FATAL_ERROR "${main_deb}: Description wants a summary line and a longer text:\n${description}")
endif()
deb_field(${main_deb} Depends depends)
if(NOT depends MATCHES "(^|, )libc6 \\(>= [^)]+\\)" OR NOT depends MATCHES "libstdc\\+\\+6" OR depends MATCHES "purple")
  message(FATAL_ERROR "${main_deb}: Depends is '${depends}', expected the C and C++ runtimes and no libpurple")
endif()

set(main_files /usr/bin/zorvek-host /usr/include/user_zorvek/host_interface.h /usr/lib/user_zorvek/user_zorvek.so
               /usr/share/doc/user-zorvek/LICENSE /usr/share/doc/user-zorvek/README.md
               /usr/share/man/man1/zorvek-host.1.gz)
expect_files(${main_deb} "${main_files}")
deb_files(${main_deb} files listing)
if(NOT listing MATCHES "-rwxr-xr-x [^\n]* \\./usr/bin/zorvek-host\n")
  message(FATAL_ERROR "${main_deb}: zorvek-host is not executable:\n${listing}")
endif()

# Unpacked anywhere, the packaged zorvek-host finds the packaged module.
set(unpacked ${WORK_DIR}/unpacked)
zorvek_run(COMMAND ${DPKG_DEB_PROGRAM} --extract ${PACKAGE_DIR}/${main_deb} ${unpacked})
zorvek_expect_demo(${unpacked}/usr/bin/zorvek-host)

# The changelog's latest entry is for this very package, signed by its
# Maintainer.
zorvek_run(COMMAND ${GZIP_PROGRAM} -dc ${unpacked}/usr/share/doc/user-zorvek/changelog.Debian.gz OUTPUT changelog)
if(NOT changelog MATCHES "^user-zorvek \\(([^)]+)\\) [^\n]*\n\n(  [^\n]*\n)+\n -- ([^\n]+)  [^\n]+\n"
   OR NOT CMAKE_MATCH_1 STREQUAL release OR NOT CMAKE_MATCH_3 STREQUAL CPACK_PACKAGE_CONTACT)
  message(FATAL_ERROR "${main_deb}: the changelog's latest entry is not for ${release} by ${CPACK_PACKAGE_CONTACT}:\n${changelog}")
endif()

# The copyright file is in Debian's machine-readable form and holds the
# licence of LICENSE, word for word.
file(READ ${unpacked}/usr/share/doc/user-zorvek/copyright copyright)
file(READ ${SOURCE_DIR}/LICENSE license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)\n\n(.*[^\n])" license_parts "${license}")
set(holder "${CMAKE_MATCH_1}")
set(licence_text "${CMAKE_MATCH_2}")
string(REPLACE "\n .\n" "\n\n" copyright_text "${copyright}")
string(REPLACE "\n " "\n" copyright_text "${copyright_text}")
string(FIND "${copyright_text}" "\n\nLicense: Expat\n${licence_text}\n" licence_at)
string(FIND "${copyright}" "\n\nFiles: *\nCopyright: ${holder}\nLicense: Expat\n" files_at)
if(NOT copyright MATCHES "^Format: https://www\\.debian\\.org/doc/packaging-manuals/copyright-format/1\\.0/\n"
   OR files_at EQUAL -1 OR licence_at EQUAL -1)
  message(FATAL_ERROR "${main_deb}: the copyright file does not give LICENSE's holder and licence as Expat:\n${copyright}")
endif()

# The manual page knows every option zorvek-host's own usage text shows.
zorvek_run(COMMAND ${unpacked}/usr/bin/zorvek-host --help OUTPUT usage)
zorvek_run(COMMAND ${GZIP_PROGRAM} -dc ${unpacked}/usr/share/man/man1/zorvek-host.1.gz OUTPUT manual)
string(REPLACE "\\-" "-" manual "${manual}")
string(REGEX MATCHALL "(^|[ [])--?[a-z][a-z-]*" options "${usage}")
list(TRANSFORM options REPLACE "^[ [\n]" "")
list(REMOVE_DUPLICATES options)
foreach(option IN ITEMS ${options} --help -h)
  if(NOT manual MATCHES "(^|[^a-z-])${option}([^a-z-]|$)")
    message(FATAL_ERROR "${main_deb}: the manual page does not tell of ${option}")
  endif()
endforeach()

if(purple_deb IN_LIST expected_debs)
  expect_field(${purple_deb} Package user-zorvek-purple)
  deb_field(${purple_deb} Depends depends)
  if(NOT depends MATCHES "(^|, )user-zorvek \\(= ${release}\\)" OR NOT depends MATCHES "libpurple"
     OR depends MATCHES "gtk|pidgin")
    message(FATAL_ERROR "${purple_deb}: Depends is '${depends}', expected user-zorvek (= ${release}) and libpurple, and no GTK or Pidgin")
  endif()
  expect_files(${purple_deb} "/usr/${PURPLE_PLUGIN_DIR}/zorvek_purple.so")
endif()

# The Pidgin indicator goes where Pidgin looks for plug-ins, and asks for the
# core plug-in and Pidgin.
if(pidgin_deb IN_LIST expected_debs)
  expect_field(${pidgin_deb} Package user-zorvek-pidgin)
  deb_field(${pidgin_deb} Depends depends)
  if(NOT depends MATCHES "(^|, )user-zorvek-purple \\(= ${release}\\)" OR NOT depends MATCHES "(^|, )pidgin \\(>= 2\\.[0-9]+\\)"
     OR NOT depends MATCHES "(^|, )pidgin \\(<< 3~\\)" OR NOT depends MATCHES "libgtk2\\.0-0")
    message(FATAL_ERROR "${pidgin_deb}: Depends is '${depends}', expected user-zorvek-purple (= ${release}), a pidgin 2 range and GTK 2")
  endif()
  expect_files(${pidgin_deb} "/usr/${PIDGIN_PLUGIN_DIR}/zorvek_pidgin.so")
endif()

# The WeeChat plug-in goes where WeeChat looks for system plug-ins, and asks
# for the WeeChat whose plug-in API it was built for.
if(weechat_deb IN_LIST expected_debs)
  expect_field(${weechat_deb} Package user-zorvek-weechat)
  deb_field(${weechat_deb} Depends depends)
  if(NOT depends MATCHES "(^|, )user-zorvek \\(= ${release}\\)" OR NOT depends MATCHES "weechat-core \\(>= [0-9.]+\\)"
     OR NOT depends MATCHES "weechat-core \\(<< [0-9.]+~\\)")
    message(FATAL_ERROR "${weechat_deb}: Depends is '${depends}', expected user-zorvek (= ${release}) and a weechat-core range")
  endif()
  expect_files(${weechat_deb} "/usr/${WEECHAT_PLUGIN_DIR}/zorvek.so")
endif()

# The HexChat plug-in goes where HexChat looks for system plug-ins, and finds
# the module there by a relative path: unpacked together, it lies there.
if(hexchat_deb IN_LIST expected_debs)
  expect_field(${hexchat_deb} Package user-zorvek-hexchat)
  deb_field(${hexchat_deb} Depends depends)
  if(NOT depends MATCHES "(^|, )user-zorvek \\(= ${release}\\)" OR NOT depends MATCHES "(^|, )hexchat \\(>= [0-9.]+\\)"
     OR NOT depends MATCHES "libstdc\\+\\+6")
    message(FATAL_ERROR "${hexchat_deb}: Depends is '${depends}', expected user-zorvek (= ${release}), hexchat and the C++ runtime")
  endif()
  expect_files(${hexchat_deb} "/usr/${HEXCHAT_PLUGIN_DIR}/zorvek.so")
  zorvek_run(COMMAND ${DPKG_DEB_PROGRAM} --extract ${PACKAGE_DIR}/${hexchat_deb} ${unpacked})
  file(REAL_PATH ${unpacked}/usr/${HEXCHAT_PLUGIN_DIR}/${HEXCHAT_MODULE_FROM_PLUGIN} module)
  if(NOT EXISTS ${module} OR NOT module STREQUAL "${unpacked}/usr/lib/user_zorvek/user_zorvek.so")
    message(FATAL_ERROR "${hexchat_deb}: the plug-in looks for the module at ${module}, which the packages do not hold")
  endif()
endif()

# The ZNC module goes where ZNC looks for system modules, its template into
# ZNC's data folder for modules, and it asks for the ZNC it was built for,
# which loads no module built for another version.
if(znc_deb IN_LIST expected_debs)
  expect_field(${znc_deb} Package user-zorvek-znc)
  deb_field(${znc_deb} Depends depends)
  if(NOT depends MATCHES "(^|, )user-zorvek \\(= ${release}\\)" OR NOT depends MATCHES "znc \\(>= [0-9.]+\\)"
     OR NOT depends MATCHES "znc \\(<< [0-9.]+~\\)")
    message(FATAL_ERROR "${znc_deb}: Depends is '${depends}', expected user-zorvek (= ${release}) and a znc range")
  endif()
  expect_files(${znc_deb} "/usr/${ZNC_MODULE_DIR}/zorvek.so;/usr/${ZNC_DATA_DIR}/zorvek/tmpl/index.tmpl")
endif()

if(irssi_deb IN_LIST expected_debs)
  expect_field(${irssi_deb} Package user-zorvek-irssi)
  deb_field(${irssi_deb} Depends depends)
  if(NOT depends MATCHES "(^|, )user-zorvek \\(= ${release}\\)" OR NOT depends MATCHES "(^|, )irssi-abi-[0-9]+")
    message(FATAL_ERROR "${irssi_deb}: Depends is '${depends}', expected user-zorvek (= ${release}) and irssi-abi-N")
  endif()
  expect_files(${irssi_deb} "/usr/${IRSSI_MODULE_DIR}/libzorvek_core.so;/usr/share/irssi/help/zorvek;/usr/share/irssi/help/zorvek_in;/usr/share/irssi/help/zorvek_out")
endif()
