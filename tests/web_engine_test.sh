#!/usr/bin/env bash
# Runs one of the UCI tests against the WebAssembly engine under Node, as
# make web builds it into WEB_DIR: FORM simd, or plain (the build without
# SIMD). Exit status 77 (a skip for CTest) when node or the build is missing.
# Usage: web_engine_test.sh WEB_DIR FORM TEST [ARGUMENT...]
#   TEST pipe: uci_pipe_test.sh; same_search VORNE: uci_same_search_test.sh;
#   strong_search: strong_search_test.sh;
#   replay VORNE_UCI FOLDER...: uci_forms_replay_test.sh; session
#   SESSION_TESTS: the session tests that need no child process of their own;
#   host VORNE_UCI: web_host_test.sh, hostile readers and floods.
set -u
here=$(cd "$(dirname "$0")" && pwd)
web=${1:?usage: web_engine_test.sh WEB_DIR FORM TEST [ARGUMENT...]}
form=$2 test=$3
shift 3
launcher=$web/vorne-uci.js
command -v node >/dev/null 2>&1 || { echo "SKIPPED: node is not installed"; exit 77; }
[ -f "$launcher" ] || { echo "SKIPPED: no $launcher (make web builds it)"; exit 77; }
[ "$form" = plain ] && export VORNE_NO_SIMD=1
case $test in
    pipe) exec bash "$here/uci_pipe_test.sh" "$launcher" ;;
    same_search) exec bash "$here/uci_same_search_test.sh" "$1" "$launcher" ;;
    strong_search) exec bash "$here/strong_search_test.sh" "node $launcher" ;;
    replay) native=$1; shift; exec bash "$here/uci_forms_replay_test.sh" "$native" "node $launcher" "$@" ;;
    host) exec bash "$here/web_host_test.sh" "$launcher" "$1" ;;
    session) VORNE_UCI_COMMAND="node $launcher" exec "$1" --gtest_filter='-*ReadyokComesAfterEveryLineBeforeIt' ;;
    *) echo "unknown test $test"; exit 2 ;;
esac
