# Tests at the limits of the fixed tables and of the input readers, and the
# replay of the fuzzers' corpus and regression inputs through their harness.

add_executable(limits_tests limits_test.cpp fuzz/harness.cpp)
target_link_libraries(limits_tests PRIVATE test_support)
gtest_discover_tests(limits_tests TEST_PREFIX limits. DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

add_executable(fuzz_replay fuzz/replay.cpp fuzz/harness.cpp)
target_link_libraries(fuzz_replay PRIVATE vorne_console uci_frontend)
foreach(front console xboard uci)
  add_test(NAME fuzz_replay.${front}
           COMMAND fuzz_replay ${front} ${CMAKE_CURRENT_LIST_DIR}/fuzz/corpus/${front}
                   ${CMAKE_CURRENT_LIST_DIR}/fuzz/regressions/${front})
  set_tests_properties(fuzz_replay.${front} PROPERTIES TIMEOUT 300)
endforeach()
