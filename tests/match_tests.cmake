# The match runner (strength/match.sh, under Node): its arithmetic, its
# handling of faults against stand-in engines, and a 2-game real match of
# vorne-uci against itself (labelled "slow": `make quick` leaves it out).
# The clocks are real, so only an uninstrumented build runs the games. The
# runner installs chess.js under the build folder the first time: one test
# at a time (a shared lock).
find_program(VORNE_NODE node)
if(VORNE_NODE AND NOT VORNE_SANITIZE)
  add_test(NAME match.stats COMMAND ${VORNE_NODE} --test ${CMAKE_CURRENT_SOURCE_DIR}/match_stats_test.mjs)
  add_test(NAME match.faults COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/match_runner_test.sh ${CMAKE_BINARY_DIR})
  add_test(NAME match.vorne
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/match_vorne_test.sh $<TARGET_FILE:vorne-uci> ${CMAKE_BINARY_DIR})
  # Two weakened levels against each other, on the clock.
  add_test(NAME match.levels
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/match_levels_test.sh $<TARGET_FILE:vorne-uci> ${CMAKE_BINARY_DIR})
  set_tests_properties(match.faults match.vorne match.levels PROPERTIES
                       SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS match RESOURCE_LOCK match_packages)
  # Alone, like the XBoard matches: their clocks are real.
  set_tests_properties(match.vorne match.levels PROPERTIES LABELS "slow;match" RUN_SERIAL TRUE)
  set_tests_properties(match.stats PROPERTIES LABELS match)
endif()
