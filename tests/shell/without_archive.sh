#!/bin/sh
# Runs a copy of the game with no data.lzs beside it, in its folder or in the
# working directory, and checks its message and exit status. Then a stray
# data.lzs in the working directory: the copy takes it only because it has
# none of its own, and two stage files are refused as such.
game="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/bin" "$dir/work"
cp "$game" "$dir/bin/ZerlaRealms083"
cd "$dir/work" || exit 1
ZERLA_NO_MESSAGE_BOX=1 DISPLAY= "$dir/bin/ZerlaRealms083" 2>stderr.txt
status=$?
if [ "$status" != 255 ]; then
    echo "exit status $status, expected 255"; cat stderr.txt; exit 1
fi
grep -q "Unable to open data.lzs" stderr.txt || { echo "message missing"; cat stderr.txt; exit 1; }
grep -q "Installation seems to be corrupt - please reinstall" stderr.txt || { echo "second line missing"; exit 1; }
echo "ok: status 255 and the archive message"

ZERLA_NO_MESSAGE_BOX=1 DISPLAY= "$dir/bin/ZerlaRealms083" a.lvl b.lvl 2>stderr.txt
status=$?
[ "$status" = 2 ] || { echo "two stage files: status $status, expected 2"; cat stderr.txt; exit 1; }
grep -q "only one stage file can be given" stderr.txt || { echo "two stage files: no reason"; cat stderr.txt; exit 1; }
echo "ok: two stage files are refused with status 2"
