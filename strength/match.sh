#!/usr/bin/env bash
# The match runner, headless: strength/match.mjs under Node (usage in
# strength/README.md, or match.sh --help).
exec "$(dirname "$0")/node.sh" match.mjs "$@"
