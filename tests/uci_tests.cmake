# vorne-uci as GUIs drive it: over pipes with its input open, and searching
# exactly as vorne does.
add_test(NAME uci.pipe
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/uci_pipe_test.sh $<TARGET_FILE:vorne-uci>)
add_test(NAME uci.same_search
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/uci_same_search_test.sh $<TARGET_FILE:vorne> $<TARGET_FILE:vorne-uci>)
# The strong search: its fingerprint, determinism, mates and draws, and the
# table resized between searches.
add_test(NAME uci.strong_search
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/strong_search_test.sh $<TARGET_FILE:vorne-uci>)
# MultiPV and the weakened levels: the options' ranges, the lines, Seed's
# games, and the mate-in-one rule.
add_test(NAME uci.levels
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/levels_test.sh $<TARGET_FILE:vorne-uci>)
set_tests_properties(uci.pipe uci.same_search uci.strong_search uci.levels PROPERTIES TIMEOUT 600)
# The ThreadSanitizer build runs the tests labelled "threads".
set_tests_properties(uci.pipe PROPERTIES LABELS threads ENVIRONMENT TSAN_OPTIONS=halt_on_error=1)
# The report of how vorne-uci spent its clock, which matches print.
add_test(NAME uci.time_usage_report
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/time_usage_test.sh)
# The session with its reader thread, as it runs: in a child process, and
# the program itself for the flood.
add_executable(uci_session_tests uci_session_test.cpp support/engine_pipe.cpp ${PROJECT_SOURCE_DIR}/uci/threads.cpp)
target_link_libraries(uci_session_tests PRIVATE test_support Threads::Threads)
target_compile_definitions(uci_session_tests PRIVATE VORNE_UCI="$<TARGET_FILE:vorne-uci>")
add_dependencies(uci_session_tests vorne-uci)
# Under ThreadSanitizer the first report ends the engine, which fails the test.
gtest_discover_tests(uci_session_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES TIMEOUT 300 LABELS threads ENVIRONMENT TSAN_OPTIONS=halt_on_error=1)
# The WebAssembly engine under Node, as make web builds it: the same tests
# against both of its builds, and the fuzz corpus replayed against the
# native program. Skipped when it is not built; the optimised build only.
set(VORNE_WEB_DIR "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Where make web writes the web build")
if(NOT VORNE_SANITIZE AND NOT VORNE_TSAN)
  set(web_test ${CMAKE_CURRENT_LIST_DIR}/web_engine_test.sh ${VORNE_WEB_DIR})
  foreach(form simd plain)
    add_test(NAME web.${form}.pipe COMMAND ${web_test} ${form} pipe)
    add_test(NAME web.${form}.same_search COMMAND ${web_test} ${form} same_search $<TARGET_FILE:vorne>)
    add_test(NAME web.${form}.strong_search COMMAND ${web_test} ${form} strong_search)
    add_test(NAME web.${form}.session COMMAND ${web_test} ${form} session $<TARGET_FILE:uci_session_tests>)
    add_test(NAME web.${form}.host COMMAND ${web_test} ${form} host $<TARGET_FILE:vorne-uci>)
    add_test(NAME web.${form}.replay
             COMMAND ${web_test} ${form} replay $<TARGET_FILE:vorne-uci> ${CMAKE_CURRENT_LIST_DIR}/fuzz/corpus/uci
                     ${CMAKE_CURRENT_LIST_DIR}/fuzz/regressions/uci)
    set_tests_properties(web.${form}.pipe web.${form}.same_search web.${form}.strong_search web.${form}.session
                         web.${form}.host web.${form}.replay
                         PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 600)
  endforeach()
endif()
