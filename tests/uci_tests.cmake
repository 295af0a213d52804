# vorne-uci as GUIs drive it: over pipes with its input open, and searching
# exactly as vorne does.
add_test(NAME uci.pipe
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/uci_pipe_test.sh $<TARGET_FILE:vorne-uci>)
add_test(NAME uci.same_search
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/uci_same_search_test.sh $<TARGET_FILE:vorne> $<TARGET_FILE:vorne-uci>)
set_tests_properties(uci.pipe uci.same_search PROPERTIES TIMEOUT 600)
# The ThreadSanitizer build runs the tests labelled "threads".
set_tests_properties(uci.pipe PROPERTIES LABELS threads ENVIRONMENT TSAN_OPTIONS=halt_on_error=1)
# The report of how vorne-uci spent its clock, which matches print.
add_test(NAME uci.time_usage_report
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/time_usage_test.sh)
# The session with its reader thread, as it runs: in a child process, and
# the program itself for the flood.
add_executable(uci_session_tests uci_session_test.cpp engine_pipe.cpp)
target_link_libraries(uci_session_tests PRIVATE test_support)
target_compile_definitions(uci_session_tests PRIVATE VORNE_UCI="$<TARGET_FILE:vorne-uci>")
add_dependencies(uci_session_tests vorne-uci)
# Under ThreadSanitizer the first report ends the engine, which fails the test.
gtest_discover_tests(uci_session_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES TIMEOUT 300 LABELS threads ENVIRONMENT TSAN_OPTIONS=halt_on_error=1)
