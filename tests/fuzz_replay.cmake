# The replay of the fuzzers' corpus and regression inputs through their
# harness, one front end at a time (tests/fuzz).
add_executable(fuzz_replay fuzz/replay.cpp fuzz/harness.cpp)
target_link_libraries(fuzz_replay PRIVATE vorne_console uci_frontend)
foreach(front console xboard uci)
  add_test(NAME fuzz_replay.${front}
           COMMAND fuzz_replay ${front} ${CMAKE_CURRENT_LIST_DIR}/fuzz/corpus/${front}
                   ${CMAKE_CURRENT_LIST_DIR}/fuzz/regressions/${front})
  set_tests_properties(fuzz_replay.${front} PROPERTIES TIMEOUT 300)
endforeach()
