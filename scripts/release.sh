#!/usr/bin/env bash
# Builds the release archive: the DLL, its checksum, the documentation, the change log and the licence.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
. "$root/scripts/env.sh"
build=${ZRQ_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh" >/dev/null

version=$(sed -n 's/^## \([0-9][0-9.]*\).*/\1/p' "$root/CHANGELOG.md" | head -n1)
name="WinPrintZRQ-$version"
out=${ZRQ_DIST_DIR:-$root/dist}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/$name/docs" "$out"
cp "$build/bin/WinPrintZRQ.dll" "$stage/$name/"
(cd "$stage/$name" && sha256sum WinPrintZRQ.dll >WinPrintZRQ.dll.sha256)
cp "$root/CHANGELOG.md" "$root/LICENSE" "$stage/$name/"
# The pages for users; the prose they are generated from stays in the source tree.
cp -r "$root/docs/reference" "$root/docs/howto.md" "$stage/$name/docs/"
[ -d "$root/docs/images" ] && cp -r "$root/docs/images" "$stage/$name/docs/"
tar -C "$stage" -czf "$out/$name.tar.gz" "$name"
echo "$out/$name.tar.gz"
