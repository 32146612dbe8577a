#!/usr/bin/env bash
# The release archive holds the built DLL with a matching checksum, the user documentation,
# the change log and the licence, and nothing of the sources.
set -uo pipefail
root=$1 dll=$2
dist=$(mktemp -d)
trap 'rm -rf "$dist"' EXIT
fail() { echo "FAIL: $*"; status=1; }
status=0

archive=$(ZRQ_BUILD_DIR=$(dirname "$(dirname "$dll")") ZRQ_DIST_DIR=$dist bash "$root/scripts/release.sh" 2>/dev/null | tail -n1)
[ -f "$archive" ] || { echo "FAIL: release.sh made no archive ($archive)"; exit 1; }
tar -C "$dist" -xzf "$archive"
dir=$dist/$(basename "$archive" .tar.gz)
version=$(sed -n 's/^## \([0-9][0-9.]*\).*/\1/p' "$root/CHANGELOG.md" | head -n1)
[ "$(basename "$dir")" = "WinPrintZRQ-$version" ] || fail "archive named $(basename "$archive"), version $version"

cmp -s "$dir/WinPrintZRQ.dll" "$dll" || fail "the archive's DLL is not the built one"
(cd "$dir" && sha256sum -c --quiet WinPrintZRQ.dll.sha256) || fail "the checksum does not match the DLL"
for f in CHANGELOG.md LICENSE docs/howto.md docs/reference/README.md; do
  cmp -s "$dir/$f" "$root/$f" || fail "$f missing or different"
done
pages=$(ls "$root/docs/reference"/*.md | wc -l)
[ "$(ls "$dir/docs/reference"/*.md | wc -l)" -eq "$pages" ] || fail "not all $pages reference pages"
if [ -d "$root/docs/images" ]; then
  for image in "$root/docs/images"/*; do
    cmp -s "$image" "$dir/docs/images/$(basename "$image")" || fail "image $(basename "$image") missing"
  done
fi
extra=$(cd "$dir" && find . -type f ! -path './docs/*' ! -name WinPrintZRQ.dll ! -name WinPrintZRQ.dll.sha256 \
  ! -name CHANGELOG.md ! -name LICENSE)
[ -z "$extra" ] || fail "unexpected files: $extra"
[ ! -e "$dir/docs/prose" ] || fail "the prose sources are in the archive"
[ $status -eq 0 ] && echo "archive $(basename "$archive"): DLL, checksum, $pages reference pages, how-to, change log, licence"
exit $status
