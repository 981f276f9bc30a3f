#!/bin/sh
# The real game in a window under Xvfb: frames at 85 per second over ten
# seconds (within 1 %), and F12 ends it with status 0.
# Usage: window_test.sh GAME_DIR
game_dir="$1"
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb missing"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing"; exit 77; }
[ -f "$game_dir/data.lzs" ] || { echo "no data.lzs in $game_dir"; exit 77; }

display=""
for n in $(seq 140 180); do
    if [ ! -e /tmp/.X$n-lock ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display"; exit 77; }
Xvfb "$display" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for i in $(seq 50); do [ -e /tmp/.X11-unix/X${display#:} ] && break; sleep 0.1; done

# A private copy of the game directory, so no score or recording is touched.
cp -r "$game_dir"/. "$work"/
cd "$work" || exit 1
DISPLAY=$display SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software ZERLA_WINDOWED=1 ZERLA_FPS_REPORT=1 ZERLA_NO_MESSAGE_BOX=1 \
    ./ZerlaRealms083 2>stderr.txt &
game=$!
window=""
for i in $(seq 100); do
    window=$(DISPLAY=$display xdotool search --name "Zerla Realms" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no window"; cat stderr.txt; kill $game; exit 1; }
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
