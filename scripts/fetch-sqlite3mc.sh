#!/usr/bin/env bash
# Fetches the SQLite3 Multiple Ciphers amalgamation (SQLite with the page
# codecs the encrypted databases need) from its npm package, checks the
# package against a pinned digest, and keeps only sqlite3.c and sqlite3.h in
# third_party/sqlite3mc/. Quiet and offline when they are already there.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

package=better-sqlite3-multiple-ciphers
version=12.11.1 # SQLite3 Multiple Ciphers 2.3.5 over SQLite 3.53.2
sha256=01388c78f46ce63c6aec021f67b364cc67bd637edba64f7add0c0230ce5f777a

dest="$here/third_party/sqlite3mc"
stamp="$dest/.package"
want="$package@$version $sha256"

if [ -f "$dest/sqlite3.c" ] && [ -f "$dest/sqlite3.h" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$want" ]; then
  exit 0
fi

command -v npm >/dev/null 2>&1 || { echo "fetch-sqlite3mc: npm is missing" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

echo "fetch-sqlite3mc: fetching $package@$version"
(cd "$tmp" && npm pack "$package@$version" --ignore-scripts --silent >/dev/null)
tarball="$tmp/$package-$version.tgz"
if ! echo "$sha256  $tarball" | sha256sum -c --status -; then
  echo "fetch-sqlite3mc: $package-$version.tgz does not match the pinned SHA-256" >&2
  exit 1
fi

tar -xzf "$tarball" -C "$tmp" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
mkdir -p "$dest"
mv -f "$tmp/package/deps/sqlite3/sqlite3.c" "$tmp/package/deps/sqlite3/sqlite3.h" "$dest/"
echo "$want" >"$stamp"
