#!/bin/sh
# zerla-lzs end to end: pack two files, list them, unpack and compare; a
# missing input fails without writing the archive.
tool="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkdir in
head -c 70000 /dev/urandom > in/Noise.tga
yes "Water1_0 Water1_0 Water1_0" | head -c 50000 > in/Water1_0.tga
: > in/Empty.tga
"$tool" pack data.lzs in/Water1_0.tga in/Noise.tga in/Empty.tga || { echo "pack failed"; exit 1; }
"$tool" list data.lzs > list.txt || { echo "list failed"; exit 1; }
awk 'NR==1 && ($1 != "Water1_0.tga" || $3 != 50000 || $2 >= 7000) { bad=1 }
     NR==2 && ($1 != "Noise.tga" || $3 != 70000) { bad=1 }
     NR==3 && ($1 != "Empty.tga" || $2 != 0 || $3 != 0) { bad=1 }
     END { if (NR != 3 || bad) exit 1 }' list.txt || { echo "unexpected listing:"; cat list.txt; exit 1; }
"$tool" unpack data.lzs out || { echo "unpack failed"; exit 1; }
for f in Water1_0.tga Noise.tga Empty.tga; do
    cmp "in/$f" "out/$f" || { echo "$f differs after the round trip"; exit 1; }
done
if "$tool" pack other.lzs in/Noise.tga in/Absent.tga 2>/dev/null; then echo "missing input accepted"; exit 1; fi
[ ! -e other.lzs ] || { echo "archive written despite the error"; exit 1; }
if "$tool" frobnicate 2>/dev/null; then echo "bad command accepted"; exit 1; fi
echo "ok"
