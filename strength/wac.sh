#!/usr/bin/env bash
# A test suite of positions for a UCI engine ("Win at Chess" by default):
# strength/wac.mjs under Node (usage in strength/README.md, or wac.sh --help).
exec "$(dirname "$0")/node.sh" wac.mjs "$@"
