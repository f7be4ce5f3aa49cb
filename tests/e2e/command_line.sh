#!/usr/bin/env bash
# command_line.sh KELVO VERSION
# The real program's command line, without a display and then on a private
# Xvfb display: --help and --version answer at once with exit code 0, any
# other argument is refused with exit code 2, and none of them opens a window
# or touches the settings. Without a display, a start with no arguments
# says what is wrong in one line of our own and ends with exit code 1.
set -euo pipefail
kelvo=$1
version=$2

work=$(mktemp -d)
CLEANUP_DIR=$work
# shellcheck source=../desktop/xvfb_lib.sh
source "$(dirname "$0")/../desktop/xvfb_lib.sh"
trap 'rm -rf "$work"' EXIT
failures=0
check() {
    if ! eval "$2"; then
        echo "FAIL: $1" >&2
        failures=$((failures + 1))
    fi
}

mkdir -p "$work/config" "$work/home"
# run NAME ARGS...: runs the program with a private home and settings folder,
# ending it after 10 s; leaves $work/NAME.out, $work/NAME.err, $work/NAME.rc.
run() {
    local name=$1 rc=0
    shift
    HOME=$work/home XDG_CONFIG_HOME=$work/config timeout 10 "$kelvo" "$@" \
        >"$work/$name.out" 2>"$work/$name.err" || rc=$?
    echo "$rc" >"$work/$name.rc"
}
lines() { wc -l <"$1" | tr -d ' '; }

# The answers, the same with and without a display.
answers() {
    local where=$1
    run help --help
    check "$where: --help ended with $(cat "$work/help.rc"): $(cat "$work/help.err")" '[ "$(cat "$work/help.rc")" = 0 ]'
    check "$where: --help printed no usage" 'head -n1 "$work/help.out" | grep -q "^Usage: kelvo"'
    check "$where: --help wrote on standard error: $(cat "$work/help.err")" '[ ! -s "$work/help.err" ]'

    run version --version
    check "$where: --version ended with $(cat "$work/version.rc")" '[ "$(cat "$work/version.rc")" = 0 ]'
    check "$where: --version printed '$(cat "$work/version.out")', want 'kelvo $version'" \
        '[ "$(cat "$work/version.out")" = "kelvo $version" ]'
    check "$where: --version wrote on standard error: $(cat "$work/version.err")" '[ ! -s "$work/version.err" ]'

    run bad --frobnicate
    check "$where: a bad argument ended with $(cat "$work/bad.rc"), want 2" '[ "$(cat "$work/bad.rc")" = 2 ]'
    check "$where: a bad argument printed on standard output" '[ ! -s "$work/bad.out" ]'
    check "$where: a bad argument is not named on standard error: $(cat "$work/bad.err")" \
        '[ "$(head -n1 "$work/bad.err")" = "kelvo: unrecognized argument '"'"'--frobnicate'"'"'" ]'
    check "$where: no usage hint after a bad argument: $(cat "$work/bad.err")" \
        '[ "$(lines "$work/bad.err")" = 2 ] && tail -n1 "$work/bad.err" | grep -q -- "kelvo --help"'

    check "$where: the settings folder was touched: $(cd "$work" && find config home -mindepth 1)" \
        '[ -z "$(find "$work/config" "$work/home" -mindepth 1)" ]'
}

# --- Without a display (and without the variables a desktop session sets).
unset DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR SDL_VIDEODRIVER
answers "without a display"
run start
check "without a display: a start ended with $(cat "$work/start.rc"), want 1" '[ "$(cat "$work/start.rc")" = 1 ]'
check "without a display: a start printed $(lines "$work/start.err") lines, want one of its own: $(cat "$work/start.err")" \
    '[ "$(lines "$work/start.err")" = 1 ] && grep -q "^kelvo: cannot open a window: .*DISPLAY.*xvfb-run" "$work/start.err"'
# A display named but not there (no server uses a number this high).
DISPLAY=:65000 run dead
check "with a display that does not answer: ended with $(cat "$work/dead.rc"), want 1" '[ "$(cat "$work/dead.rc")" = 1 ]'
check "with a display that does not answer: want one line of our own: $(cat "$work/dead.err")" \
    '[ "$(lines "$work/dead.err")" = 1 ] && grep -q "^kelvo: cannot open a window: .*DISPLAY=:65000" "$work/dead.err"'

# --- On a display: the answers come at once, and no window shows.
start_xvfb
answers "with a display"
check "with a display: a window showed" '! xdotool search --name "^TQ Kelvo" >/dev/null 2>&1'

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "command line: ok"
