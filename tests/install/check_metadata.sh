#!/usr/bin/env bash
# check_metadata.sh CMAKE BUILD_DIR
# Installs the build into a fresh prefix and checks what the desktop and the package tools read:
# the menu entries (desktop-file-validate), the AppStream metainfo with the menu entry it
# launches (appstreamcli validate-tree) and the manual pages (man's warnings), and that kvrtool's
# page names every subcommand of its --help. A checker that is not installed is skipped, said on
# a line of its own; with neither desktop checker the test counts as skipped (exit 77).
set -euo pipefail
cmake=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

# The default component keeps the build's own install_manifest.txt as it was.
"$cmake" --install "$build" --component Unspecified --prefix "$prefix" > "$work/install.log" 2>&1 ||
  { cat "$work/install.log"; exit 1; }

failed=0
checked=0
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$prefix"/share/applications/*.desktop || failed=1
  checked=1
else
  echo "skipped: desktop-file-validate is not installed (Debian package desktop-file-utils)"
fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate-tree --no-net --pedantic "$prefix" || failed=1
  checked=1
else
  echo "skipped: appstreamcli is not installed (Debian package appstream)"
fi

pages=$prefix/share/man/man6
for page in kvr kvr-setup kvrtool; do
  [ -f "$pages/$page.6" ] || { echo "$pages/$page.6: missing"; failed=1; }
done
if command -v man > /dev/null; then
  for page in "$pages"/*.6; do
    # man prints groff's warnings on stderr; a clean page prints none.
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
    [ -z "$warnings" ] || { echo "$page: $warnings"; failed=1; }
  done
else
  echo "skipped: man is not installed, the pages' roff is not checked"
fi

# Every subcommand kvrtool --help lists, as the page's bold "kvrtool NAME".
while read -r command; do
  roff_name=${command//-/\\-}
  grep -qF "\\fBkvrtool $roff_name\\fR" "$pages/kvrtool.6" ||
    { echo "$pages/kvrtool.6: kvrtool $command is missing from SUBCOMMANDS"; failed=1; }
done < <("$prefix"/bin/kvrtool --help | sed -n '/^subcommands:$/,/^$/s/^  \([^ ]\+\).*/\1/p')

[ "$failed" -eq 0 ] || exit 1
[ "$checked" -eq 1 ] || exit 77
echo "the menu entries, the metainfo and the manual pages are clean"
