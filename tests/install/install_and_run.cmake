# Installs the build into fresh prefixes and checks that exactly the
# product's files land there, then runs the installed zorvek-host on the demo
# with no --module: from its prefix, after the prefix is moved, through a
# symbolic link from another folder (not on Windows), and with the module
# gone.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

if(WINDOWS)
  set(host bin/zorvek-host.exe)
  set(module bin/user_zorvek.dll)
  set(main_files ${host} ${module} include/user_zorvek/host_interface.h doc/LICENSE doc/README.md)
else()
  set(host bin/zorvek-host)
  set(module lib/user_zorvek/user_zorvek.so)
  set(main_files ${host} ${module} include/user_zorvek/host_interface.h share/doc/user-zorvek/LICENSE
                 share/doc/user-zorvek/README.md share/man/man1/zorvek-host.1.gz)
endif()

# What a component's package holds besides the product's files, which
# `cmake --install --component` installs too but a full install does not: on
# Windows the zip's short README (and in the HexChat zip the licence), else
# the Debian package's copyright file, changelog and lintian overrides.
function(package_texts component out)
  if(WINDOWS)
    if(component STREQUAL "hexchat")
      set(texts README.txt LICENSE.txt)
    else()
      set(texts README.txt)
    endif()
  else()
    if(component STREQUAL "main")
      set(package user-zorvek)
    else()
      set(package user-zorvek-${component})
    endif()
    set(texts share/doc/${package}/copyright share/doc/${package}/changelog.Debian.gz
              share/lintian/overrides/${package})
  endif()
  set(${out} ${texts} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(install_into prefix)
  zorvek_run(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${ARGN})
endfunction()

# The product is the "main" component; the libpurple bridge, when built, is
# "purple", the Pidgin indicator "pidgin", the WeeChat bridge "weechat", the
# HexChat bridge "hexchat" and the ZNC module "znc". A full install holds
# exactly these, without the package texts.
install_into(${WORK_DIR}/main --component main)
zorvek_files_under(${WORK_DIR}/main files)
package_texts(main texts)
zorvek_expect_same_items("an install of the main component" "${files}" "${main_files};${texts}")

include(${BUILD_DIR}/CPackConfig.cmake)
set(all_files ${main_files})
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  if(component STREQUAL "purple" OR component STREQUAL "pidgin" OR component STREQUAL "weechat"
     OR component STREQUAL "hexchat" OR component STREQUAL "znc" OR component STREQUAL "irssi")
    install_into(${WORK_DIR}/${component} --component ${component})
    zorvek_files_under(${WORK_DIR}/${component} files)
    package_texts(${component} texts)
    foreach(text IN LISTS texts)
      if(NOT text IN_LIST files)
        message(FATAL_ERROR "an install of the ${component} component holds no ${text}")
      endif()
    endforeach()
    list(REMOVE_ITEM files ${texts})
    if(component STREQUAL "znc")
      # The ZNC module where ZNC finds system modules, its template in ZNC's
      # data folder for modules.
      zorvek_expect_same_items("an install of the ZNC module" "${files}"
                               "${ZNC_MODULE_DIR}/zorvek.so;${ZNC_DATA_DIR}/zorvek/tmpl/index.tmpl")
    elseif(component STREQUAL "irssi")
      # The irssi module where irssi finds system modules, its help texts in
      # irssi's help folder.
      zorvek_expect_same_items("an install of the irssi module" "${files}"
                               "${IRSSI_MODULE_DIR}/libzorvek_core.so;share/irssi/help/zorvek;share/irssi/help/zorvek_in;share/irssi/help/zorvek_out")
    endif()
    list(APPEND all_files ${files})
  elseif(NOT component STREQUAL "main")
    message(FATAL_ERROR "install rules for an unknown component: ${component}")
  endif()
endforeach()

set(prefix ${WORK_DIR}/prefix)
install_into(${prefix})
zorvek_files_under(${prefix} files)
zorvek_expect_same_items("a full install" "${files}" "${all_files}")

zorvek_run(COMMAND ${EMULATOR} ${prefix}/${host} --version OUTPUT version_line)
if(NOT version_line STREQUAL "zorvek-host ${VERSION}\n")
  message(FATAL_ERROR "zorvek-host --version printed '${version_line}', expected 'zorvek-host ${VERSION}'")
endif()
zorvek_expect_demo(${prefix}/${host})

file(RENAME ${prefix} ${WORK_DIR}/moved)
set(prefix ${WORK_DIR}/moved)
zorvek_expect_demo(${prefix}/${host})

if(NOT WINDOWS)
  file(MAKE_DIRECTORY ${WORK_DIR}/elsewhere)
  file(CREATE_LINK ${prefix}/${host} ${WORK_DIR}/elsewhere/zorvek-host SYMBOLIC)
  zorvek_expect_demo(${WORK_DIR}/elsewhere/zorvek-host)
endif()

file(REMOVE ${prefix}/${module})
execute_process(COMMAND ${EMULATOR} ${prefix}/${host} ${DEMO_SCRIPT} WORKING_DIRECTORY ${WORK_DIR}
  OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE status)
string(REPLACE "\r\n" "\n" errors "${errors}")
if(NOT status EQUAL 1 OR NOT errors MATCHES "^zorvek-host: module not found: [^\n]+user_zorvek\\.(so|dll)\n$")
  message(FATAL_ERROR "without its module zorvek-host exited ${status}, printing:\n${errors}")
endif()
