#!/bin/sh
# Drives the real ZerlaSetup on a private Xvfb server with xdotool:
#   1. picks 22050 Hz, ticks the override, types a path, presses Enter and
#      checks the file's bytes and that the (stand-in) game was started;
#   2. opens the about box through the window menu (Alt+Space), closes it,
#      leaves with Escape and checks that nothing was written or started;
#   3. with a directory where the settings file belongs, Enter shows a
#      message, the dialog stays open and the game is not started;
#   4. a single Enter saves and runs right after a click on a radio button
#      or a check box, or a check box's Alt mnemonic, which leave the focus
#      on that button.
# Usage: dialog_gui_test.sh ZERLASETUP GRAB_WINDOW SCREENSHOT.png
# Exit code 77 (skipped) when there is no Xvfb or xdotool.
setup="$1"
grab="$2"
shot="$3"

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

# Pixels per dialog unit, as ZerlaSetup lays its dialog out.
sx=2
sy=2

dir=$(mktemp -d)
xvfb_pid=""
setup_pid=""
cleanup() {
    [ -n "$setup_pid" ] && kill "$setup_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb_pid=$!
for i in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
done
[ -s "$dir/display" ] || { cat "$dir/xvfb.log"; fail "Xvfb did not start"; }
DISPLAY=":$(cat "$dir/display")"
export DISPLAY
echo "Xvfb on $DISPLAY"

mkdir "$dir/game"
cd "$dir/game" || exit 1
# A game folder: the settings and the game live in it.
: >data.lzs
cat >ZerlaRealms083 <<'GAME'
#!/bin/sh
echo "$#" > started.tmp && mv started.tmp started
GAME
chmod 755 ZerlaRealms083
# The setup program beside them: where it lies decides where it saves.
cp "$setup" ZerlaSetup
setup="$dir/game/ZerlaSetup"

# Clicks at the point (x, y) of the dialog, in dialog units.
click_at() {
    xdotool mousemove --window "$win" $(($1 * sx)) $(($2 * sy)) click 1
    sleep 0.3
}

start_setup() {
    "$setup" &
    setup_pid=$!
    win=""
    for i in $(seq 100); do
        win=$(xdotool search --onlyvisible --name "^Zerlo Realms Setup$" 2>/dev/null | head -n 1)
        [ -n "$win" ] && break
        sleep 0.1
    done
    [ -n "$win" ] || fail "the dialog did not appear"
    sleep 0.5
}

wait_for_setup_end() {
    for i in $(seq 100); do
        kill -0 "$setup_pid" 2>/dev/null || { setup_pid=""; return 0; }
        sleep 0.1
    done
    fail "ZerlaSetup did not end"
}

# --- 1: change the settings and save & run ---------------------------------
start_setup
click_at 14 50     # "22050 Hz" (10,45 45x10)
click_at 14 15     # "Override to 640x480x16bpp" (10,10 95x10)
click_at 125 106   # the path field (55,100 140x12)
path="/home/player/tunes/Zerla Tune.sid"
xdotool type --delay 30 "$path"
sleep 0.5
if [ -n "$shot" ]; then
    "$grab" "$win" "$shot" || fail "no screenshot"
fi
xdotool key Return
wait_for_setup_end

expected="$dir/expected.ini"
printf '\001\001\000%s' "$path" >"$expected"
cmp "$expected" ZerlaRealms.ini || { od -c ZerlaRealms.ini; fail "ZerlaRealms.ini differs"; }
for i in $(seq 50); do
    [ -f started ] && break
    sleep 0.1
done
[ -f started ] || fail "the game was not started"
[ "$(cat started)" = "0" ] || fail "the game got arguments: $(cat started)"
rm started
echo "ok: Enter saved 1,1,0 and the path, and started the game"

# --- 2: the about box through the window menu, then Escape -----------------
start_setup
click_at 150 90    # somewhere on the dialog, so the keys go to it
xdotool key alt+space
sleep 0.5
xdotool key o
# xdotool matches names byte by byte, so the pattern steps over the umlaut;
# the caption itself is compared in full below.
about_pattern="^Info .*ber ZerlaSetup$"
about=""
for i in $(seq 50); do
    about=$(xdotool search --onlyvisible --name "$about_pattern" 2>/dev/null | head -n 1)
    [ -n "$about" ] && break
    sleep 0.1
done
[ -n "$about" ] || fail "the about box did not open from the window menu"
[ "$(xdotool getwindowname "$about")" = "Info über ZerlaSetup" ] || fail "about box caption: $(xdotool getwindowname "$about")"
xdotool key Return
sleep 0.5
xdotool search --onlyvisible --name "$about_pattern" >/dev/null 2>&1 && fail "the about box stayed open"
kill -0 "$setup_pid" 2>/dev/null || fail "closing the about box closed the dialog"
xdotool key Escape
wait_for_setup_end
cmp "$expected" ZerlaRealms.ini || fail "Escape changed ZerlaRealms.ini"
sleep 0.3
[ -f started ] && fail "Escape started the game"
echo "ok: the about box opens from the window menu; Escape writes and starts nothing"

# --- 3: a settings file that cannot be written ------------------------------
rm ZerlaRealms.ini
mkdir -p ZerlaRealms.ini/in-the-way
start_setup
click_at 150 90
xdotool key Return
sleep 1
kill -0 "$setup_pid" 2>/dev/null || fail "the dialog closed although nothing was saved"
windows=$(xdotool search --onlyvisible --name "^Zerlo Realms Setup$" 2>/dev/null | wc -l)
[ "$windows" -ge 2 ] || fail "no error message beside the dialog"
xdotool key Return   # closes the message
sleep 0.5
kill -0 "$setup_pid" 2>/dev/null || fail "the dialog closed with the message"
xdotool key Escape
wait_for_setup_end
[ -d ZerlaRealms.ini/in-the-way ] || fail "the directory in the way was touched"
[ -f started ] && fail "the game was started although nothing was saved"
echo "ok: an unwritable file gives a message, keeps the dialog and starts nothing"

# --- 4: one Enter saves, whatever button has the focus ----------------------
rm -r ZerlaRealms.ini
# action | what it changes | the three bytes then saved (octal for printf)
# SID music is only saved with a tune that can be read: one is set.
: >zerla.sid
while IFS='|' read -r action what bytes; do
    printf '\000\000\000zerla.sid' >ZerlaRealms.ini
    start_setup
    case "$action" in
    click*) set -- $action; click_at "$2" "$3" ;;
    key*) xdotool key "${action#key }"; sleep 0.3 ;;
    esac
    xdotool key Return
    wait_for_setup_end
    printf "$bytes" >"$expected"
    cmp "$expected" ZerlaRealms.ini || { od -c ZerlaRealms.ini; fail "after $what: ZerlaRealms.ini differs"; }
    [ -f started ] || fail "after $what: the game was not started"
    rm started ZerlaRealms.ini
done <<'CASES'
click 14 58|a click on "11025 Hz"|\002\000\000zerla.sid
click 14 85|a click on "Enable &HardSID Support"|\000\000\001zerla.sid
key alt+h|Alt+H|\000\000\001zerla.sid
CASES
echo "ok: one Enter saves and runs after a click on a radio button or check box and after Alt+H"
exit 0
