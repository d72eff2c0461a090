# Where `cmake --install` puts things, under the prefix. The layout is fixed:
# zorvek-host finds the module from its own folder (beside it on Windows,
# ../lib/user_zorvek/ elsewhere), and the libpurple bridge looks for it in
# lib/user_zorvek/ too. Everything here is the "main" component; the test
# framework, the tests and the fuzzers install nothing.
set(ZORVEK_PROGRAM_INSTALL_DIR bin)
set(ZORVEK_HEADER_INSTALL_DIR include/user_zorvek)
if(WIN32)
  set(ZORVEK_MODULE_INSTALL_DIR bin)
  set(ZORVEK_DOC_INSTALL_DIR doc)
else()
  set(ZORVEK_MODULE_INSTALL_DIR lib/user_zorvek)
  # Named after the Debian package, whose documentation goes there.
  set(ZORVEK_DOC_INSTALL_DIR share/doc/user-zorvek)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${ZORVEK_DOC_INSTALL_DIR}
        COMPONENT main)

if(NOT WIN32)
  set(ZORVEK_MANUAL_INSTALL_DIR share/man)
  find_program(ZORVEK_GZIP gzip REQUIRED)
endif()

# Writes `source` into the build tree compressed as `output`, the way Debian
# wants manual pages and changelogs: gzip -9n, with no name or time stamp in
# the header, so the same text gives the same bytes. Done at configure time;
# `source` changing runs the configure step again.
function(zorvek_gzip source output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  execute_process(COMMAND ${ZORVEK_GZIP} -9n --stdout ${source} OUTPUT_FILE ${output} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
endfunction()

# Where a bridge installs, under our own prefix: its client's plug-in folder
# `client_dir` (as the client's pkg-config file gives it) taken relative to the
# client's own prefix, or `fallback` where it lies outside that prefix. Sets the
# cache entry `dir_variable`, and `module_variable` to the module's path from
# that folder, by which the bridge finds it, so that a moved prefix works.
function(zorvek_bridge_install_dir dir_variable module_variable client_prefix client_dir fallback)
  string(LENGTH "${client_prefix}/" prefix_length)
  string(SUBSTRING "${client_dir}/" 0 ${prefix_length} dir_start)
  if(dir_start STREQUAL "${client_prefix}/")
    string(SUBSTRING "${client_dir}" ${prefix_length} -1 dir)
  else()
    set(dir ${fallback})
  endif()
  set(${dir_variable} ${dir} CACHE STRING "Where the bridge installs, under the prefix")
  file(RELATIVE_PATH module /prefix/${${dir_variable}} /prefix/${ZORVEK_MODULE_INSTALL_DIR}/user_zorvek.so)
  set(${module_variable} ${module} PARENT_SCOPE)
endfunction()
