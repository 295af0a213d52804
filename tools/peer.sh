#!/usr/bin/env bash
# The opponent engine of a match in XBoard, run through this script:
#
#   xboard ... -scp "$PWD/tools/peer.sh fairymax" ...
#   tools/peer.sh PROGRAM [ARGUMENT...]
#
# Everything passes between XBoard and PROGRAM as it is (found on PATH or in
# /usr/games), with two changes:
#
# - Fairy-Max (fairymax) is not sent "computer" and "result". Debian's build
#   reads an uninitialised byte when a word it does not know comes before the
#   first move it was given; on machines where that byte is garbage it dies
#   of SIGSEGV about every other start. XBoard sends "computer" at the start
#   of every game between two engines, and "result" at its end (before any
#   move when the game ended at once); Fairy-Max answers both with an error
#   line and nothing else, so it plays the same without them.
# - When PROGRAM ends by a signal or with a non-zero status, this script
#   writes "# peer died: PROGRAM, signal 11 (SEGV)" (or ", exit status N")
#   and ends: XBoard logs the line in its debug log and otherwise ignores it
#   ("#" starts a comment). XBoard itself says nothing when an engine dies
#   while thinking: it waits for the engine's move until its flag falls and
#   scores that as a loss on time.
#
# XBoard's interrupt signal (SIGINT, sent to engines that did not turn it off)
# reaches this script, which ignores it; Fairy-Max and Phalanx ignore it too.
set -u
if [ $# -eq 0 ]; then
    # The usage: this file's first comment.
    awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0" >&2
    exit 2
fi
export PATH="$PATH:/usr/games"   # where Debian installs Fairy-Max and Phalanx
trap '' INT

# The engine's standard error goes where this script's went (fd 3); the
# shell's own "Segmentation fault" note goes nowhere: the line below says it.
exec 3>&2
{
    case ${1##*/} in
        # Line by line, so that each command reaches the engine at once.
        fairymax) "$@" 2>&3 3>&- < <(exec grep --line-buffered -v -x -E 'computer|result( .*)?') ;;
        *) "$@" 2>&3 3>&- ;;
    esac
} 2>/dev/null
status=$?
[ "$status" -eq 0 ] && exit 0
if [ "$status" -gt 128 ]; then
    echo "# peer died: ${1##*/}, signal $((status - 128)) ($(kill -l "$status"))"
else
    echo "# peer died: ${1##*/}, exit status $status"
fi
exit "$status"
