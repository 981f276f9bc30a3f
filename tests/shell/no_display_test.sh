#!/bin/sh
# The real game without a desktop (as over SSH): it says there is none and
# ends at once with a non-zero status. A video driver named in
# SDL_VIDEODRIVER (here the invisible dummy one) is still used, and SIGTERM
# or SIGINT ends that game with status 0 within two seconds.
# Usage: no_display_test.sh GAME GAME_DIR
game="$1"
game_dir="$2"
[ -f "$game_dir/data.lzs" ] || { echo "no data.lzs in $game_dir"; exit 77; }
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; cat "$work/out.txt" 2>/dev/null; exit 1; }
cd "$work" || exit 1
ln -s "$game_dir/data.lzs" data.lzs
ln -s "$game_dir/Data" Data

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ZERLA_NO_MESSAGE_BOX=1 \
    timeout 30 "$game" >out.txt 2>&1
status=$?
[ "$status" = 124 ] && fail "still running after 30 s"
[ "$status" = 0 ] && fail "status 0 without a display"
grep -q "^no display found: " out.txt || fail "no 'no display found' line"
echo "ok: no display: status $status and the message"

for signal in TERM INT; do
    # A job in the background starts with SIGINT ignored, which the game
    # respects; give it the default back as a terminal would.
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZERLA_NO_MESSAGE_BOX=1 \
        env --default-signal=INT "$game" >out.txt 2>&1 &
    pid=$!
    sleep 3
    kill -0 $pid 2>/dev/null || fail "the game did not run with SDL_VIDEODRIVER=dummy"
    kill -$signal $pid
    for i in $(seq 40); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done
    kill -0 $pid 2>/dev/null && fail "SIG$signal did not end the game within two seconds"
    wait $pid
    status=$?
    pid=""
    [ "$status" = 0 ] || fail "SIG$signal: status $status"
    echo "ok: SIG$signal ends the game with status 0"
done
