#!/bin/sh
# Runs the game in an empty directory and checks its message and exit status.
game="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
ZERLA_NO_MESSAGE_BOX=1 DISPLAY= "$game" 2>stderr.txt
status=$?
if [ "$status" != 255 ]; then
    echo "exit status $status, expected 255"; cat stderr.txt; exit 1
fi
grep -q "Unable to open data.lzs" stderr.txt || { echo "message missing"; cat stderr.txt; exit 1; }
grep -q "Installation seems to be corrupt - please reinstall" stderr.txt || { echo "second line missing"; exit 1; }
echo "ok: status 255 and the archive message"
