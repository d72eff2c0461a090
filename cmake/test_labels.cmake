# Every test carries a label, so that `ctest -L unit` runs the quick ones:
#   unit      no server and no client of ours, seconds in all
#   e2e       real clients and servers started by the test on loopback
#   install   an install, the packages and their contents
#   emulated  another processor under qemu
#   windows   a Windows build, under wine (beside its own label)

# Gives every test of the calling folder that has no label yet `label`, once
# the folder is read (so also after an early return()).
function(zorvek_label_tests label)
  # A deferred call reads its arguments when it runs: the label goes in as text.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL zorvek_label_unlabelled_tests [[${label}]])")
endfunction()

function(zorvek_label_unlabelled_tests label)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} LABELS labels)
    if(NOT labels)
      set_tests_properties(${test} PROPERTIES LABELS ${label})
    endif()
  endforeach()
endfunction()
