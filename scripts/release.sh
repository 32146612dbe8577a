#!/usr/bin/env bash
# Builds the release: dist/WinPrintZRQ-<version>.xojo_plugin, the package that the Xojo IDE loads
# from its Plugins folder, and dist/WinPrintZRQ-<version>.zip with that package, the HTML
# documentation, the change log, the licence and a SHA-256 checksum file.
# Two runs on one tree give byte-identical files: fixed entry order, times and permissions.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
. "$root/scripts/env.sh"
build=${ZRQ_BUILD_DIR:-$root/build}
build64=${ZRQ_BUILD64_DIR:-$root/build64}
bash "$root/scripts/build.sh" >/dev/null

version=$(sed -n 's/^## \([0-9][0-9.]*\).*/\1/p' "$root/CHANGELOG.md" | head -n1)
name="WinPrintZRQ-$version"
out=${ZRQ_DIST_DIR:-$root/dist}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$out"

# Every entry carries the time of the tree's last commit (or SOURCE_DATE_EPOCH), in UTC.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)}
export TZ=UTC

# Markdown to one HTML page. The Help folder has no sub-folders, so links to other pages and
# to images lose their folders and .md becomes .html; the reference index is the Help's index.
# The generator's marker comments are for editors of the tree, not for readers.
render() { # markdown-file html-file
  local title
  title=$(sed -n 's/^# //p;T;q' "$1")
  {
    printf '<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n<title>%s</title>\n' "$title"
    printf '<style>body{font-family:sans-serif;max-width:60em;margin:1em auto;padding:0 1em}'
    printf 'table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:2px 6px}'
    printf 'pre{background:#f4f4f4;padding:6px;overflow:auto}</style>\n</head>\n<body>\n'
    sed '/^<!-- .* -->$/d' "$1" | cmark-gfm --extension table |
      sed -E 's#(href|src)="(\.\./)?(reference/|images/)?README\.md#\1="index.html#g;
              s#(href|src)="(\.\./)?(reference/|images/)?([^"/:]+)\.md#\1="\4.html#g;
              s#(href|src)="(\.\./)?(reference/|images/)([^"/:]+)"#\1="\4"#g'
    printf '</body>\n</html>\n'
  } >"$2"
}

help_pages() { # folder
  local page
  for page in "$root"/docs/*.md "$root"/docs/reference/*.md; do
    case $(basename "$page") in
      README.md) render "$page" "$1/index.html" ;;
      *) render "$page" "$1/$(basename "$page" .md).html" ;;
    esac
  done
  [ -d "$root/docs/images" ] && cp "$root"/docs/images/* "$1/"
  return 0
}

# Entries in a fixed order with fixed times and modes; no directory entries, no extra fields.
archive() { # zip-file folder
  rm -f "$1"
  find "$2" -exec touch -h -d "@$epoch" {} +
  find "$2" -type f -exec chmod 0644 {} +
  (cd "$2" && find . -type f -printf '%P\n' | LC_ALL=C sort | zip -q -X -D -9 "$1" -@)
}

# The package: one DLL per architecture under its platform folder, the help beside them.
plugin=$stage/plugin/WinPrintZRQ
mkdir -p "$plugin/Build Resources/Windows" "$plugin/IDE Resources/Help"
cp "$build/bin/WinPrintZRQ.dll" "$plugin/Build Resources/Windows/"
if [ -f "$build64/bin/WinPrintZRQ.dll" ]; then
  mkdir -p "$plugin/Build Resources/Windows x86-64"
  cp "$build64/bin/WinPrintZRQ.dll" "$plugin/Build Resources/Windows x86-64/"
fi
help_pages "$plugin/IDE Resources/Help"
archive "$out/$name.xojo_plugin" "$stage/plugin"

# The download: the package, the same help to read without the IDE, change log, licence, checksum.
bundle=$stage/bundle/$name
mkdir -p "$bundle/docs"
cp "$out/$name.xojo_plugin" "$root/CHANGELOG.md" "$root/LICENSE" "$bundle/"
(cd "$bundle" && sha256sum "$name.xojo_plugin" >"$name.xojo_plugin.sha256")
help_pages "$bundle/docs"
archive "$out/$name.zip" "$stage/bundle"

echo "$out/$name.xojo_plugin"
echo "$out/$name.zip"
