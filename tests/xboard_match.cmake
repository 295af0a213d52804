# XBoard plays a short match between vorne and fairymax under Xvfb, and one
# between vorne-uci (through polyglot, XBoard's adapter for UCI) and fairymax.
# The clock is real, so only an optimised, uninstrumented build takes part: a
# sanitizer build searches too slowly for the time control. A game that the
# peer ended by dying is told from one that VORNE won: on fixtures of what
# XBoard writes (peer_deaths, no XBoard), and with deaths provoked in real
# matches (peer_deaths.xboard).
if(NOT VORNE_SANITIZE)
  add_test(NAME peer_deaths COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/peer_deaths_test.sh)
endif()
option(VORNE_XBOARD_MATCH "Run the XBoard match against fairymax as a test" ON)
if(VORNE_XBOARD_MATCH AND NOT VORNE_SANITIZE)
  add_test(NAME xboard_match
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/xboard_match_test.sh $<TARGET_FILE:vorne>)
  add_test(NAME xboard_match.uci
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/xboard_match_test.sh $<TARGET_FILE:vorne-uci>)
  add_test(NAME peer_deaths.xboard
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/peer_deaths_xboard_test.sh $<TARGET_FILE:vorne>)
  # Serial: the engines' clocks must not share the cores with other tests.
  # Labelled "gui": `make quick` leaves them out.
  set_tests_properties(xboard_match xboard_match.uci peer_deaths.xboard PROPERTIES
                       LABELS gui
                       RUN_SERIAL TRUE
                       SKIP_RETURN_CODE 77
                       TIMEOUT 420)
endif()
