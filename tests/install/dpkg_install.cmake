# In CI only (CI=true, as root, on a machine of its own): installs the main
# Debian package from PACKAGE_DIR on the system, runs the demo from the
# installed paths, and removes the package again, checking it leaves nothing.
# Run with -DMODE=check it does the checks of the installed package alone.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(installed_files /usr/bin/zorvek-host /usr/lib/user_zorvek/user_zorvek.so /usr/include/user_zorvek/host_interface.h
                    /usr/share/doc/user-zorvek/LICENSE /usr/share/doc/user-zorvek/README.md
                    /usr/share/doc/user-zorvek/copyright /usr/share/doc/user-zorvek/changelog.Debian.gz
                    /usr/share/man/man1/zorvek-host.1.gz /usr/share/lintian/overrides/user-zorvek)

if(MODE STREQUAL "check")
  foreach(file IN LISTS installed_files)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "the package did not install ${file}")
    endif()
  endforeach()
  zorvek_run(COMMAND zorvek-host --version OUTPUT version_line)
  if(NOT version_line STREQUAL "zorvek-host ${VERSION}\n")
    message(FATAL_ERROR "installed zorvek-host --version printed '${version_line}'")
  endif()
  zorvek_expect_demo(/usr/bin/zorvek-host)
  return()
endif()

zorvek_in_ci(in_ci)
if(NOT in_ci)
  zorvek_skip("installs a package on the system, so runs only in CI (CI=true)")
endif()
zorvek_require_programs(dpkg dpkg-query id)
zorvek_run(COMMAND ${ID_PROGRAM} -u OUTPUT user)
if(NOT user STREQUAL "0\n")
  message(FATAL_ERROR "installing the package needs root")
endif()
execute_process(COMMAND ${DPKG_QUERY_PROGRAM} --show --showformat=\${Status} user-zorvek OUTPUT_VARIABLE status
                ERROR_QUIET)
if(status MATCHES "installed")
  message(FATAL_ERROR "user-zorvek is installed already ('${status}'); leaving it alone")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB deb ${PACKAGE_DIR}/user-zorvek_*.deb)
zorvek_run(COMMAND ${DPKG_PROGRAM} --install ${deb})
execute_process(COMMAND ${CMAKE_COMMAND} -DMODE=check -DVERSION=${VERSION} -DWORK_DIR=${WORK_DIR}
                        -DDEMO_SCRIPT=${DEMO_SCRIPT} -DDEMO_EXPECTED=${DEMO_EXPECTED} -P ${CMAKE_CURRENT_LIST_FILE}
                RESULT_VARIABLE check_status)
zorvek_run(COMMAND ${DPKG_PROGRAM} --purge user-zorvek)
if(NOT check_status EQUAL 0)
  message(FATAL_ERROR "the installed package failed its checks")
endif()
foreach(file IN LISTS installed_files)
  if(EXISTS ${file})
    message(FATAL_ERROR "${file} is still there after the package was removed")
  endif()
endforeach()
foreach(folder /usr/lib/user_zorvek /usr/include/user_zorvek /usr/share/doc/user-zorvek)
  if(EXISTS ${folder})
    message(FATAL_ERROR "${folder} is still there after the package was removed")
  endif()
endforeach()
