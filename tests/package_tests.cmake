# make install and make uninstall (tools/install.sh) from this build, into
# scratch folders: fast, in every run of the optimised build.
if(NOT VORNE_SANITIZE)
  add_test(NAME package.install
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR})
endif()

# The Debian package: make deb in a fresh clone, then apt install, both
# programs and man as root and as a user, and apt purge, on a bare Debian 12
# in a chroot (kept in the build folder after the first run). Minutes, root
# and the network: "slow", which make quick leaves out, and alone. It builds
# the page, so it is the web tier's: without npm only that tier fails.
if(NOT VORNE_SANITIZE)
  add_test(NAME package.deb
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/deb_package_test.sh ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/package-test 2)
  set_tests_properties(package.deb PROPERTIES LABELS "slow;package;web" RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 1800)
endif()
