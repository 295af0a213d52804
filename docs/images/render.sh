#!/bin/sh
# Regenerates the pictures of docs/architecture.md from their sources here:
#   subsystems.dot, typed_move.dot, search_flow.dot, move_stack.dot,
#   uci_threads.dot  (Graphviz)
#   board_mailbox.py  (a Python 3 script that writes board_mailbox.dot)
# Each becomes NAME.svg and NAME.png beside its source.
# Needs Graphviz's dot and python3; on Debian: apt-get install graphviz python3
set -eu
cd "$(dirname "$0")"

command -v dot >/dev/null 2>&1 || { echo "render.sh: dot not found (apt-get install graphviz)" >&2; exit 1; }

python3 board_mailbox.py
for name in subsystems board_mailbox typed_move search_flow move_stack uci_threads; do
    dot -Tsvg "$name.dot" -o "$name.svg"
    dot -Tpng -Gdpi=100 "$name.dot" -o "$name.png"
    echo "$name.svg $name.png"
done
