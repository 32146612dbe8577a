#!/usr/bin/env bash
# The release as a Xojo developer meets it: the .xojo_plugin opened as the IDE opens it (the zip
# listed, its layout and names checked, each DLL extracted and loaded into the simulated host,
# its version resource read, the Help checked for a page per class), the download zip around it,
# and two releases of one tree byte-identical.
#   release_test.sh SOURCE-TREE BUILD-DIR VERSION-INFO-EXE
# The 64-bit DLL is expected in the package when ZRQ_BUILD64_DIR (default SOURCE-TREE/build64)
# holds one.
set -uo pipefail
root=$1 build=$2 version_info=$3
build64=${ZRQ_BUILD64_DIR:-$root/build64}
. "$root/scripts/env.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

version=$(sed -n 's/^## \([0-9][0-9.]*\).*/\1/p' "$root/CHANGELOG.md" | head -n1)
name=WinPrintZRQ-$version
for run in 1 2; do
  ZRQ_BUILD_DIR=$build ZRQ_BUILD64_DIR=$build64 ZRQ_DIST_DIR=$work/dist$run bash "$root/scripts/release.sh" \
    >"$work/release$run.log" 2>&1 || { cat "$work/release$run.log"; echo "FAIL: release.sh run $run"; exit 1; }
done
plugin=$work/dist1/$name.xojo_plugin download=$work/dist1/$name.zip
[ -f "$plugin" ] && [ -f "$download" ] || { echo "FAIL: no $name.xojo_plugin and $name.zip in dist"; exit 1; }
[ "$(ls "$work/dist1")" = "$(printf '%s\n' "$name.xojo_plugin" "$name.zip")" ] ||
  fail "dist holds $(ls "$work/dist1" | tr '\n' ' ')"
for f in "$name.xojo_plugin" "$name.zip"; do
  cmp -s "$work/dist1/$f" "$work/dist2/$f" || fail "two releases of one tree give different $f"
done

# The pages the Help must hold: every guide and reference page as HTML, and the images.
expected_help() {
  local page
  for page in "$root"/docs/*.md "$root"/docs/reference/*.md; do
    page=$(basename "$page" .md)
    [ "$page" = README ] && echo index.html || echo "$page.html"
  done
  [ -d "$root/docs/images" ] && ls "$root/docs/images"
}
platforms=(Windows)
[ -f "$build64/bin/WinPrintZRQ.dll" ] && platforms+=("Windows x86-64")

# The zip as the IDE lists it: exactly these entries, folder names in their case.
listing=$(unzip -Z1 "$plugin" | LC_ALL=C sort)
want=$({
  for platform in "${platforms[@]}"; do echo "WinPrintZRQ/Build Resources/$platform/WinPrintZRQ.dll"; done
  expected_help | sed 's|^|WinPrintZRQ/IDE Resources/Help/|'
} | LC_ALL=C sort)
[ "$listing" = "$want" ] || fail "the package's entries differ: $(diff <(echo "$want") <(echo "$listing") | grep '^[<>]' | tr '\n' ' ')"
[ "$(unzip -Z1 "$plugin")" = "$listing" ] || fail "the package's entries are not in sorted order"

mkdir -p "$work/plugin"
unzip -q "$plugin" -d "$work/plugin" || fail "unzip cannot extract the package"
help=$work/plugin/WinPrintZRQ/IDE\ Resources/Help

# Each DLL: stripped with a debug link to the debug file kept in its build, loaded into the
# simulated host of its architecture, registering what the built DLL registers, and carrying
# its version resource.
copyright=$(grep -m1 '^Copyright' "$root/LICENSE")
for platform in "${platforms[@]}"; do
  dll="$work/plugin/WinPrintZRQ/Build Resources/$platform/WinPrintZRQ.dll"
  case $platform in
    Windows) from=$build bits=32-bit objdump=i686-w64-mingw32-objdump prefix=$WINEPREFIX arch=win32 ;;
    *) from=$build64 bits=64-bit objdump=x86_64-w64-mingw32-objdump prefix=${ZRQ_WINEPREFIX64:-/var/lib/winprintzrq/wine64} arch=win64 ;;
  esac
  cmp -s "$dll" "$from/bin/WinPrintZRQ.dll" || fail "$platform: not the DLL of $from"
  # A link time in the header would make every build a different DLL.
  header=$("$objdump" -p "$dll")
  grep -Eq '^Time/Date[[:space:]]+Thu Jan  1 00:00:00 1970' <<<"$header" ||
    fail "$platform: the DLL's header carries a time stamp: $(grep -m1 'Time/Date' <<<"$header")"
  sections=$("$objdump" -h "$dll")
  grep -q ' \.debug_' <<<"$sections" && fail "$platform: the DLL keeps debug sections"
  texts=$(strings -a "$dll")
  grep -q ' \.gnu_debuglink ' <<<"$sections" && grep -qx 'WinPrintZRQ\.dll\.debug' <<<"$texts" ||
    fail "$platform: no debug link to WinPrintZRQ.dll.debug"
  debug_sections=$("$objdump" -h "$from/bin/WinPrintZRQ.dll.debug" 2>/dev/null)
  grep -q ' \.debug_info' <<<"$debug_sections" ||
    fail "$platform: no debug information in $from/bin/WinPrintZRQ.dll.debug"

  # The host program loads the WinPrintZRQ.dll beside it.
  mkdir -p "$work/load-$arch"
  cp "$dll" "$from/bin/winprintzrq-reference.exe" "$work/load-$arch/"
  WINEPREFIX=$prefix WINEARCH=$arch wine "$work/load-$arch/winprintzrq-reference.exe" dump 2>"$work/load-$arch.err" |
    tr -d '\r' >"$work/dump-$arch"
  WINEPREFIX=$prefix WINEARCH=$arch wine "$from/bin/winprintzrq-reference.exe" dump 2>/dev/null | tr -d '\r' >"$work/built-$arch"
  classes=$(sed -n 's/^class \([A-Za-z0-9_]*\)$/\1/p' "$work/dump-$arch")
  [ "$(wc -w <<<"$classes")" -ge 10 ] || fail "$platform: the extracted DLL registers $(wc -w <<<"$classes") classes: $(cat "$work/load-$arch.err")"
  cmp -s "$work/dump-$arch" "$work/built-$arch" || fail "$platform: the extracted DLL registers other members than the built one"

  # Read as data, so the 32-bit reader serves both architectures.
  info=$(wine "$version_info" "Z:$dll" | tr -d '\r')
  value() { sed -n "s/^$1=//p" <<<"$info"; }
  [ "$(value FileVersion)" = "$version" ] || fail "$platform: FileVersion \"$(value FileVersion)\", not $version"
  [ "$(value ProductVersion)" = "$version" ] || fail "$platform: ProductVersion \"$(value ProductVersion)\""
  numbers=$(echo "$version.0.0.0" | cut -d. -f1-4)
  [ "$(value 'Fixed FileVersion')" = "$numbers" ] || fail "$platform: fixed file version $(value 'Fixed FileVersion'), not $numbers"
  [ "$(value 'Fixed ProductVersion')" = "$numbers" ] || fail "$platform: fixed product version $(value 'Fixed ProductVersion')"
  [ "$(value OriginalFilename)" = WinPrintZRQ.dll ] || fail "$platform: original file name \"$(value OriginalFilename)\""
  [[ $(value FileDescription) == *"$bits"* ]] || fail "$platform: description \"$(value FileDescription)\" does not say $bits"
  [ "$(value LegalCopyright)" = "$copyright" ] || fail "$platform: copyright \"$(value LegalCopyright)\""
  echo "$platform: $(wc -w <<<"$classes") classes registered, $(value FileDescription) $(value FileVersion)"
done

# The Help: index.html links to a page of the Help for every registered class, and no page
# links to a page or image that is not there.
for class in $(sed -n 's/^class \([A-Za-z0-9_]*\)$/\1/p' "$work/dump-win32"); do
  grep -q "href=\"$class.html\"" "$help/index.html" || fail "Help/index.html has no link to $class.html"
done
for page in "$help"/*.html; do
  for target in $(grep -o '\(href\|src\)="[^"#:]*' "$page" | sed 's/^[a-z]*="//' | sort -u); do
    [ -f "$help/$target" ] || fail "Help/$(basename "$page") links to missing $target"
  done
  grep -q '\.md"' "$page" && fail "Help/$(basename "$page") still links to Markdown"
  source=$(ls "$root/docs/$(basename "$page" .html).md" "$root/docs/reference/$(basename "$page" .html).md" 2>/dev/null)
  if [ -n "$source" ] && grep -q '^|' $source && ! grep -q '<table>' "$page"; then
    fail "Help/$(basename "$page"): its tables are not rendered"
  fi
done

# The download: the package itself, its checksum, the Help as pages to read, change log, licence.
listing=$(unzip -Z1 "$download" | LC_ALL=C sort)
want=$({
  printf '%s\n' "$name/$name.xojo_plugin" "$name/$name.xojo_plugin.sha256" "$name/CHANGELOG.md" "$name/LICENSE"
  expected_help | sed "s|^|$name/docs/|"
} | LC_ALL=C sort)
[ "$listing" = "$want" ] || fail "the download's entries differ: $(diff <(echo "$want") <(echo "$listing") | grep '^[<>]' | tr '\n' ' ')"
mkdir -p "$work/download"
unzip -q "$download" -d "$work/download" || fail "unzip cannot extract the download"
(cd "$work/download/$name" && sha256sum -c --quiet "$name.xojo_plugin.sha256") || fail "the checksum does not match"
cmp -s "$work/download/$name/$name.xojo_plugin" "$plugin" || fail "the download holds another package"
for f in CHANGELOG.md LICENSE; do cmp -s "$work/download/$name/$f" "$root/$f" || fail "$f differs"; done
diff -r "$work/download/$name/docs" "$help" >/dev/null || fail "the download's docs differ from the package's Help"

[ $status -eq 0 ] && echo "$name.xojo_plugin (${platforms[*]}) and $name.zip: $(ls "$help" | wc -l) Help files, byte-identical twice"
exit $status
