#!/usr/bin/env bash
# Takes the README's picture of a first game at the console: VORNE runs in an
# xterm on a virtual X server, the moves are typed into it key by key (so the
# terminal echoes them as it would a player's), and the window is captured.
# Usage: console_game.sh VORNE OUTPUT.png
# Needs Xvfb, xterm, xdotool, ImageMagick and the DejaVu fonts; on Debian:
#   apt-get install xvfb xterm xdotool imagemagick fonts-dejavu-core
set -eu
here=$(cd "$(dirname "$0")" && pwd)
vorne=${1:?usage: console_game.sh VORNE OUTPUT.png}
out=${2:?usage: console_game.sh VORNE OUTPUT.png}
case $vorne in /*) ;; *) vorne="$PWD/$vorne" ;; esac
case $out in /*) ;; *) out="$PWD/$out" ;; esac
[ -x "$vorne" ] || { echo "console_game.sh: $vorne is not an executable" >&2; exit 1; }
for tool in Xvfb xterm xdotool import; do
    command -v "$tool" >/dev/null || { echo "console_game.sh: $tool is not installed" >&2; exit 1; }
done
# shellcheck source-path=SCRIPTDIR source=../../tools/xvfb.sh
source "$here/../../tools/xvfb.sh"

# What the player types, one line at a time: the help, a first move, then
# "on": the engine takes Black and answers at its default depth. The window
# has just the lines for it all, from the banner to the next prompt.
typed=("ajuda" "e2e4" "on")

work=$(mktemp -d)
xterm_pid=""
cleanup() {
    [ -z "$xterm_pid" ] || kill "$xterm_pid" 2>/dev/null || true
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work" 1024x768x24 || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display"

# The engine's output also goes to a log, which tells when it waits for the
# next line: it flushes its output before each prompt.
cat >"$work/game.sh" <<EOF
#!/bin/sh
"$vorne" | tee "$work/output"
EOF
chmod +x "$work/game.sh"
touch "$work/output"
xterm -geometry 80x40+0+0 -fa 'DejaVu Sans Mono' -fs 11 -bg white -fg black \
    -title VORNE -e "$work/game.sh" &
xterm_pid=$!

prompts() { grep -o 'VORNE> ' "$work/output" | wc -l; }
# Waits until the engine has written its COUNTth prompt (a bound of 60 s).
wait_for_prompt() {
    for _ in $(seq 600); do
        [ "$(prompts)" -ge "$1" ] && return 0
        sleep 0.1
    done
    echo "console_game.sh: no prompt number $1 from vorne; it wrote:" >&2
    cat "$work/output" >&2
    exit 1
}

window=$(xdotool search --sync --onlyvisible --name '^VORNE$' | head -n1)
xdotool mousemove --window "$window" 100 100 windowfocus --sync "$window"
wait_for_prompt 1
count=1
for line in "${typed[@]}"; do
    xdotool type --delay 40 "$line"
    xdotool key Return
    count=$((count + 1))
    wait_for_prompt "$count"
done
sleep 0.5   # for xterm to draw the last output
import -window "$window" "$out"
echo "$out"
