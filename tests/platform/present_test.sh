#!/bin/sh
# The SDL2 backend's window read back under Xvfb, one X server per case:
# the picture on screen is the game's picture scaled, pixel for pixel, on
# each way of showing it, colour depth, window size and the 640x480
# override, after Alt+Enter there and back, and letterboxed after a resize.
# Usage: present_test.sh PRESENT_CHECK
check="$1"
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb missing"; exit 77; }

# screen | SDL_RENDER_DRIVER | present_check arguments (the last three: the
# window's width and height and the factor it must show)
cases='1280x1024x24||960 720 3
1280x1024x24|opengl|960 720 3
1280x1024x24|opengles2|--two-x 640 480 2
1280x1024x24||--two-x 640 480 2
800x600x24||640 480 2
1600x1200x16||1280 960 4
1280x1024x16||960 720 3
1280x1024x24||--toggle 960 720 3
1280x1024x24||--resize 1000 800 1000 800 3
1280x1024x24|opengl|--resize 700 800 700 800 2
1280x1024x24||--resize 300 200 300 200 1'

status=0
while IFS='|' read -r screen driver args; do
    display=""
    for n in $(seq 140 180); do
        if [ ! -e /tmp/.X$n-lock ]; then display=":$n"; break; fi
    done
    [ -n "$display" ] || { echo "no free display"; exit 1; }
    Xvfb "$display" -screen 0 "$screen" -nolisten tcp </dev/null >/dev/null 2>&1 &
    xvfb=$!
    for i in $(seq 50); do [ -e /tmp/.X11-unix/X${display#:} ] && break; sleep 0.1; done
    # shellcheck disable=SC2086
    if out=$(DISPLAY=$display SDL_RENDER_DRIVER=$driver SDL_AUDIODRIVER=dummy "$check" $args </dev/null 2>&1); then
        echo "ok   $screen ${driver:-auto} $args: $out"
    else
        echo "FAIL $screen ${driver:-auto} $args: $out"
        status=1
    fi
    kill $xvfb 2>/dev/null
    wait $xvfb 2>/dev/null
done <<EOF
$cases
EOF
exit $status
