# The web page in headless Chromium (tests/web/page_test.sh): games by
# clicks, typed moves, set-up, analysis, files, storage, a phone's width,
# the keyboard alone, the network cut. It builds build/web itself, in this
# tree, so only the optimised build registers it; it runs alone, a browser
# and the engine's worker being a machine's worth of work, and carries the
# label "gui" that make quick leaves out.
if(NOT VORNE_SANITIZE)
  add_test(NAME web.page COMMAND ${CMAKE_CURRENT_LIST_DIR}/web/page_test.sh)
  set_tests_properties(web.page PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS gui RUN_SERIAL TRUE)
endif()
