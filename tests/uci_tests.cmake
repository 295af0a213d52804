# vorne-uci as GUIs drive it: over pipes with its input open, and searching
# exactly as vorne does.
add_test(NAME uci.pipe
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/uci_pipe_test.sh $<TARGET_FILE:vorne-uci>)
add_test(NAME uci.same_search
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/uci_same_search_test.sh $<TARGET_FILE:vorne> $<TARGET_FILE:vorne-uci>)
set_tests_properties(uci.pipe uci.same_search PROPERTIES TIMEOUT 600)
# The report of how vorne-uci spent its clock, which matches print.
add_test(NAME uci.time_usage_report
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/time_usage_test.sh)
