#!/bin/sh
# The real game in a window under Xvfb: frames at 85 per second over ten
# seconds (within 1 %), and F12 ends it with status 0. Then, with a
# recording that plays nothing and U held on the title, F12 and SIGTERM
# still end it at once.
# Usage: window_test.sh GAME_DIR
game_dir="$1"
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb missing"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing"; exit 77; }
[ -f "$game_dir/data.lzs" ] || { echo "no data.lzs in $game_dir"; exit 77; }

work=$(mktemp -d)
# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for i in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
display=":$(cat "$work/display")"
rm "$work/display"

# A private copy of the game directory, so no score or recording is touched.
cp -r "$game_dir"/. "$work"/
cd "$work" || exit 1
start_game() {
    DISPLAY=$display SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software ZERLA_WINDOWED=1 ZERLA_FPS_REPORT=1 \
        ZERLA_NO_MESSAGE_BOX=1 ./ZerlaRealms083 2>stderr.txt &
    game=$!
    window=""
    for i in $(seq 100); do
        window=$(DISPLAY=$display xdotool search --name "Zerla Realms" 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "no window"; cat stderr.txt; kill $game; exit 1; }
    DISPLAY=$display xdotool windowfocus --sync "$window" 2>/dev/null
}

# Waits up to a second for the game to end; its status in status.
ended_within_a_second() {
    for i in $(seq 20); do kill -0 $game 2>/dev/null || break; sleep 0.05; done
    if kill -0 $game 2>/dev/null; then kill -9 $game; wait $game 2>/dev/null; return 1; fi
    wait $game
    status=$?
}

start_game
sleep 11
DISPLAY=$display xdotool windowfocus --sync "$window" key F12 2>/dev/null ||
    DISPLAY=$display xdotool key --window "$window" F12
for i in $(seq 50); do kill -0 $game 2>/dev/null || break; sleep 0.1; done
if kill -0 $game 2>/dev/null; then echo "F12 did not end the game"; kill $game; exit 1; fi
wait $game
status=$?
cat stderr.txt
[ "$status" = 0 ] || { echo "exit status $status"; exit 1; }
rate=$(sed -n 's/^frames: .* \([0-9.]*\) per second$/\1/p' stderr.txt)
[ -n "$rate" ] || { echo "no frame report"; exit 1; }
awk -v r="$rate" 'BEGIN { d = r - 85; if (d < 0) d = -d; exit !(d <= 0.85) }' ||
    { echo "frame rate $rate is not 85 within 1 %"; exit 1; }
echo "ok: $rate frames per second, F12 gave status 0"

# An empty recording plays nothing: U brings the title straight back.
: >RECORD.DMO
for ending in F12 TERM; do
    start_game
    sleep 2
    DISPLAY=$display xdotool keydown u
    sleep 1
    if [ $ending = F12 ]; then
        DISPLAY=$display xdotool key F12
    else
        kill -TERM $game
    fi
    ended_within_a_second || { DISPLAY=$display xdotool keyup u; echo "$ending did not end the game with U held"; exit 1; }
    DISPLAY=$display xdotool keyup u
    [ "$status" = 0 ] || { echo "$ending with U held: exit status $status"; cat stderr.txt; exit 1; }
    echo "ok: $ending ends the game at once while U is held"
done
