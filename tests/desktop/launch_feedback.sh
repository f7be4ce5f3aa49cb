#!/usr/bin/env bash
# launch_feedback.sh KELVO STARTUP_WATCH
# Starts the program on a private Xvfb display the way a desktop starts an
# entry with StartupNotify=true, with DESKTOP_STARTUP_ID set, and checks that
# it ends the launch feedback once its window is up: one "remove" message for
# that identifier reaches the root window, and the window carries the
# identifier in _NET_STARTUP_ID. A link opened afterwards does not see the
# variable.
set -euo pipefail
kelvo=$1
watch=$2

work=$(mktemp -d)
CLEANUP_DIR=$work
# shellcheck source=xvfb_lib.sh
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb
pids=()
stop_all() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
    stop_xvfb
}
trap stop_all EXIT

"$watch" 60 >"$work/messages" 2>"$work/watch.err" &
pids+=($!)
wait_for 5 file_has "$work/messages" ready || fail "the watcher did not start: $(cat "$work/watch.err")"

# A recording stand-in for the link opener: what it sees of the variable.
mkdir -p "$work/bin" "$work/config"
cat >"$work/bin/xdg-open" <<EOS
#!/bin/sh
echo "\${DESKTOP_STARTUP_ID-unset}" >> "$work/opened"
EOS
chmod +x "$work/bin/xdg-open"

id="kelvo-test-$$-launcher_TIME0"
DESKTOP_STARTUP_ID=$id PATH=$work/bin:$PATH XDG_CONFIG_HOME=$work/config LC_ALL=C \
    "$kelvo" >"$work/kelvo.log" 2>&1 &
pids+=($!)
wait_for 10 xdotool search --name '^TQ Kelvo' || fail "no window: $(cat "$work/kelvo.log")"
wid=$(xdotool search --name '^TQ Kelvo' | head -n1)

wait_for 5 file_has "$work/messages" "remove: ID=$id" ||
    fail "no 'remove: ID=$id' reached the root window; it saw: $(grep -v '^ready$' "$work/messages")"
sleep 0.5  # a second message would be here by now
got=$(grep -cv '^ready$' "$work/messages")
[ "$got" = 1 ] || fail "$got startup messages, want one: $(cat "$work/messages")"
tag=$(xprop -id "$wid" _NET_STARTUP_ID)
[ "$tag" = "_NET_STARTUP_ID(UTF8_STRING) = \"$id\"" ] || fail "the window's startup identifier: $tag"

# "&?" then "&Home" opens a link; the opener must not see the launch's variable.
xdotool key alt Right Down h
wait_for 5 test -s "$work/opened" || fail "'&Home' started no opener"
[ "$(cat "$work/opened")" = unset ] ||
    fail "the link opener saw DESKTOP_STARTUP_ID=$(cat "$work/opened"): the launch's variable was passed on"
echo "launch feedback: ok"
