# Run by cpack after it makes the product's zip (CPACK_POST_BUILD_SCRIPTS):
# makes the next zip, the HexChat plug-in's, with its own cpack run of
# CPACK_ZORVEK_NEXT_CONFIG into the same folder.
if(NOT CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_ZORVEK_MAIN_ZIP)
  return()  # another package made from the same settings (the source archive)
endif()
execute_process(COMMAND ${CPACK_ZORVEK_CPACK} --config ${CPACK_ZORVEK_NEXT_CONFIG} -B ${CPACK_PACKAGE_DIRECTORY}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack --config ${CPACK_ZORVEK_NEXT_CONFIG} failed")
endif()
