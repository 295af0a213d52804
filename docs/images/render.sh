#!/bin/sh
# Regenerates the pictures of docs/architecture.md from their sources here:
#   subsystems.dot, typed_move.dot, search_flow.dot, move_stack.dot,
#   uci_threads.dot, web_page.dot  (Graphviz)
#   board_mailbox.py  (a Python 3 script that writes board_mailbox.dot)
# Each becomes NAME.svg and NAME.png, beside its source or in OUTPUT_DIR.
# Usage: render.sh [OUTPUT_DIR]
# Needs Graphviz's dot and python3; on Debian: apt-get install graphviz python3
set -eu
out=${1:-$(dirname "$0")}
mkdir -p "$out"
out=$(cd "$out" && pwd)
cd "$(dirname "$0")"
here=$(pwd)

command -v dot >/dev/null 2>&1 || { echo "render.sh: dot not found (apt-get install graphviz)" >&2; exit 1; }

(cd "$out" && python3 "$here/board_mailbox.py")
for name in subsystems board_mailbox typed_move search_flow move_stack uci_threads web_page; do
    source=$here/$name.dot
    [ "$name" = board_mailbox ] && source=$out/$name.dot
    dot -Tsvg "$source" -o "$out/$name.svg"
    dot -Tpng -Gdpi=100 "$source" -o "$out/$name.png"
    echo "$out/$name.svg $out/$name.png"
done
