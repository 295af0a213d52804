# shellcheck shell=bash
# Sourced by the scripts that run X programs (XBoard, an xterm for a
# screenshot): a private virtual X server.
#
# start_xvfb WORK_DIR [SCREEN]: starts Xvfb on a free display with a screen of
# SCREEN (default 1024x768x24), sets xvfb_pid and display (the number, for
# DISPLAY=":$display"), and returns 1 when it did not start (its log is
# WORK_DIR/xvfb.log). stop_xvfb ends it.
xvfb_pid=""
display=""

start_xvfb() {
    local work=$1 screen=${2:-1024x768x24}
    # Xvfb picks a free display itself and writes its number once it is ready.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    display=$(head -n1 "$work/display" 2>/dev/null)
    [ -n "$display" ]
}

stop_xvfb() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
}
