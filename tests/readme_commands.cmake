# Every command the README and its docs/ pages show, run in a short form, its output
# checked (readme_commands_test.sh). The commands build and run in this
# tree's build/release, so only the optimised build registers them (./check,
# make test and make quick only print their steps: CI runs them for real);
# a group whose packages are all missing is skipped (77). The labels let
# `make quick` leave out what needs an X server ("gui") or builds, fuzzes and
# plays matches ("slow"); those two run alone, since matches play on a real
# clock. make test-readme ENTRY=LINE runs one command alone.
if(NOT VORNE_SANITIZE)
  foreach(group coverage quick gui slow)
    add_test(NAME readme_commands.${group}
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/readme_commands_test.sh ${PROJECT_SOURCE_DIR}
                     $<TARGET_FILE:vorne> ${group})
    set_tests_properties(readme_commands.${group} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS readme)
  endforeach()
  set_tests_properties(readme_commands.gui PROPERTIES LABELS "readme;gui" RUN_SERIAL TRUE)
  set_tests_properties(readme_commands.slow PROPERTIES LABELS "readme;slow" RUN_SERIAL TRUE TIMEOUT 1800)
endif()
