#!/usr/bin/env bash
# A stand-in for an engine that crashes: PROGRAM runs as it is, until XBoard
# sends it the line that starts with the word WHEN (e.g. computer, result),
# or its WHEN-th move when WHEN is a number; then PROGRAM is killed with
# SIGSEGV, as Fairy-Max dies on some machines, and this script's own end
# closes what XBoard writes to. The match tests use it to provoke a death of
# either engine at a chosen moment.
#
# Usage: dying_engine.sh [--once FILE] WHEN PROGRAM [ARGUMENT...]
#   --once FILE  die only when FILE does not exist yet, and create it: the
#                next start of PROGRAM (a game played again) lives.
set -u
once=""
if [ "${1:-}" = --once ]; then once=$2; shift 2; fi
when=${1:?usage: dying_engine.sh [--once FILE] WHEN PROGRAM [ARGUMENT...]}
shift
if [ -n "$once" ]; then
    [ ! -e "$once" ] || exec "$@"
    : >"$once"
fi
engine=$$   # PROGRAM's, after the exec below

# Passes XBoard's lines on, one at a time, until the fatal one.
relay() {
    local line moves=0
    while IFS= read -r line; do
        case $line in
            [a-h][1-8][a-h][1-8]|[a-h][1-8][a-h][1-8][qrbn])
                moves=$((moves + 1))
                [ "$moves" != "$when" ] || { kill -SEGV "$engine"; return; } ;;
            "$when"|"$when "*) kill -SEGV "$engine"; return ;;
        esac
        printf '%s\n' "$line"
    done
}
exec "$@" < <(relay)
