#!/bin/sh
# zerla-lzs end to end: pack two files, list them, unpack and compare; a
# missing input fails without writing the archive; a damaged directory
# entry is refused.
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
# An entry that claims more than its packed bytes can give is skipped with
# a word; the others are still unpacked.
z='\0\0\0\0'
printf "\377ABCDEFGHBig.tga\0${z}\11\0\0\0\377\377\377\377${z}Small.tga\0${z}\11\0\0\0\10\0\0\0${z}\11\0\0\0" > claims.lzs
"$tool" unpack claims.lzs claims 2> claims.txt
status=$?
[ $status -eq 1 ] || { echo "unpack of an overclaiming entry ended with $status"; cat claims.txt; exit 1; }
grep -q "Big.tga): it claims 4294967295 unpacked bytes, but its 9 packed bytes give at most 72" claims.txt ||
    { echo "unexpected message:"; cat claims.txt; exit 1; }
[ ! -e claims/Big.tga ] && [ "$(cat claims/Small.tga)" = ABCDEFGH ] || { echo "wrong entries unpacked"; exit 1; }
if "$tool" pack other.lzs in/Noise.tga in/Absent.tga 2>/dev/null; then echo "missing input accepted"; exit 1; fi
[ ! -e other.lzs ] || { echo "archive written despite the error"; exit 1; }
if "$tool" frobnicate 2>/dev/null; then echo "bad command accepted"; exit 1; fi
echo "ok"
