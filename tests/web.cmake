# The page's game logic and UCI client under Node, against vorne-uci: the
# page and the engine must agree on the rules. It installs the page's npm
# packages when they are missing, which the browser test shares: one at a
# time.
add_test(NAME page.logic COMMAND ${CMAKE_CURRENT_LIST_DIR}/web/game_test.sh ${VORNE_WEB_DIR} $<TARGET_FILE:vorne-uci>)
set_tests_properties(page.logic PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS web RESOURCE_LOCK web_packages)

# The web page in headless Chromium (tests/web/browser_test.sh with
# page_test.mjs): games by clicks, typed moves, set-up, analysis, files,
# storage, a phone's width, the keyboard alone, the network cut. It builds
# the web folder itself (make web), so only the optimised build registers
# it; it runs alone, a browser and the engine's worker being a machine's
# worth of work, and carries the label "gui" that make quick leaves out.
if(NOT VORNE_SANITIZE)
  add_test(NAME page.browser COMMAND ${CMAKE_CURRENT_LIST_DIR}/web/browser_test.sh ${VORNE_WEB_DIR} page_test.mjs)
  set_tests_properties(page.browser PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS "web;gui" RUN_SERIAL TRUE
                                          RESOURCE_LOCK web_packages)
endif()

# The WebAssembly engine in headless Chromium, from a plain static server
# (tests/web/browser_test.sh with engine_test.mjs): each build in a Web
# Worker answers isready and obeys stop during go infinite, and its bench
# counts the benchmark's nodes; it prints the node rates beside native
# vorne-uci's. Alone, like the page's.
if(NOT VORNE_SANITIZE)
  add_test(NAME web.browser COMMAND ${CMAKE_CURRENT_LIST_DIR}/web/browser_test.sh ${VORNE_WEB_DIR} engine_test.mjs $<TARGET_FILE:vorne-uci>)
  set_tests_properties(web.browser PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS "web;gui" RUN_SERIAL TRUE
                                         RESOURCE_LOCK web_packages)
endif()
