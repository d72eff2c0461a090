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
