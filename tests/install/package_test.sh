#!/bin/sh
# Builds the Debian package with CPack into OUT_DIR (kept there for
# lintian), unpacks it with dpkg-deb into a temporary root and runs the
# game from there: its data must be found in the unpacked
# share/zerla-realms, its files go to the XDG folder.
# Usage: package_test.sh BUILD_DIR VERSION OUT_DIR
# Exit code 77 (skipped) without dpkg-deb, dpkg-shlibdeps or file.
build="$1"
version="$2"
out="$3"
[ -n "$build" ] && [ -n "$version" ] && [ -n "$out" ] || { echo "usage: package_test.sh BUILD_DIR VERSION OUT_DIR"; exit 2; }

# No package from an earlier run is left for lintian to look at.
rm -rf "$out"
for tool in dpkg-deb dpkg-shlibdeps file; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -f "$build/game/data.lzs" ] || { echo "SKIP: the game's content is not built"; exit 77; }

dir=$(mktemp -d)
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >"$dir/cpack.log" 2>&1) || { cat "$dir/cpack.log"; fail "cpack"; }
deb=$(ls "$out"/zerla-realms_"$version"_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { ls -R "$out"; fail "no zerla-realms_${version}_*.deb"; }
echo "package: $(basename "$deb"), $(wc -c <"$deb") bytes"

# Dependencies worked out from the shared libraries.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl2 libopenmpt libfltk libstdc++; do
    echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"
contents=$(dpkg-deb -c "$deb")
echo "$contents" | grep -q "zerla-headless" && fail "the headless test program is in the package"
# Games live in /usr/games on Debian; the licence is in the copyright file.
echo "$contents" | grep -q " ./usr/bin/" && fail "something is in /usr/bin"
echo "$contents" | grep -q " ./usr/share/doc/zerla-realms/LICENSE" && fail "the licence is there twice"
for path in ./usr/games/zerla-realms ./usr/games/ZerlaRealms083 ./usr/games/zerla-stagec ./usr/games/zerla-setup \
    ./usr/share/zerla-realms/data.lzs ./usr/share/applications/io.github.zerla_realms.ZerlaRealms.desktop \
    ./usr/share/man/man6/zerla-realms.6.gz ./usr/share/man/man6/ZerlaRealms083.6.gz \
    ./usr/share/doc/zerla-realms/copyright ./usr/share/doc/zerla-realms/changelog.gz; do
    echo "$contents" | grep -q " $path" || fail "$path is not in the package"
done

root="$dir/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
mkdir "$dir/home" "$dir/work"
cd "$dir/work" || exit 1
export HOME="$dir/home" XDG_DATA_HOME="$dir/xdg" ZERLA_NO_MESSAGE_BOX=1

games="$root/usr/games"
said=$("$games/zerla-realms" --version) || fail "--version"
[ "$said" = "Zerla Realms $version" ] || fail "--version said: $said"
top=$(gzip -dc "$root/usr/share/doc/zerla-realms/changelog.gz" | head -n 1)
case "$top" in "zerla-realms ($version) "*) ;; *) fail "the changelog starts with: $top" ;; esac

# The archive is found in the unpacked root: start-up gets as far as the
# stage file named on the command line, which is missing.
"$games/zerla-realms" no-such.lvl 2>"$dir/err.txt"
status=$?
grep -q "Unable to open data.lzs" "$dir/err.txt" && { cat "$dir/err.txt"; fail "the data was not found"; }
grep -q "Unable to load external level: no-such.lvl" "$dir/err.txt" || { cat "$dir/err.txt"; fail "no stage message"; }
[ "$status" = 255 ] || fail "exit status $status for a missing stage file"

# A stage of one's own, compiled by the packaged compiler.
"$games/zerla-stagec" "$root/usr/share/doc/zerla-realms/example.stage" -o example.lvl || fail "zerla-stagec"
[ "$(wc -c <example.lvl)" = 10129 ] || fail "example.lvl is not 10129 bytes"

# The game itself on SDL's dummy video and sound for two seconds; SIGTERM
# is a close request and it leaves with 0.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$games/zerla-realms" example.lvl >"$dir/run.txt" 2>&1 &
game_pid=$!
sleep 2
kill -0 "$game_pid" 2>/dev/null || { cat "$dir/run.txt"; fail "the game ended by itself"; }
kill -TERM "$game_pid"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" = 0 ] || { cat "$dir/run.txt"; fail "exit status $status after SIGTERM"; }
[ -z "$(find "$root" -newer "$deb" ! -type d -print -quit)" ] || fail "something was written under the unpacked root"
echo "ok: $(basename "$deb") unpacks and plays from $root"
