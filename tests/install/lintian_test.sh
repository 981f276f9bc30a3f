#!/bin/sh
# Runs lintian on the Debian package the package test left in DEB_DIR; any
# error fails. Warnings and notes are shown, not counted.
# Usage: lintian_test.sh DEB_DIR VERSION
# Exit code 77 (skipped) without lintian or without the package.
dir="$1"
version="$2"

command -v lintian >/dev/null 2>&1 || { echo "SKIP: lintian is not installed"; exit 77; }
deb=$(ls "$dir"/zerla-realms_"$version"_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "SKIP: no zerla-realms_${version}_*.deb in $dir"; exit 77; }

report=$(lintian --fail-on error --display-info "$deb" 2>&1)
status=$?
echo "$report"
errors=$(echo "$report" | grep -c "^E: ")
[ "$status" = 0 ] && [ "$errors" = 0 ] || { echo "FAIL: lintian found $errors errors (exit status $status)"; exit 1; }
echo "ok: lintian finds no error in $(basename "$deb")"
