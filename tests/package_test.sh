#!/usr/bin/env bash
# The game as installed: `cmake --install` into a DESTDIR puts every file
# where the desktop and Debian look for it; the installed game runs a script
# headless and says the version the metadata and the changelog carry; both
# manual pages render without a warning and name every option of --help;
# the game's page lists every runner command and state member, and neither
# page nor either program's --help names a file of the source tree;
# the menu entry and the metadata pass their validators and name the one
# app id that the page's manifest names too. Given a .deb, also lints it and
# checks that it holds the same files.
#   package_test.sh SOURCE_DIR BUILD_DIR VERSION [PACKAGE.deb]
set -u
src=$1 build=$2 version=$3 deb=${4:-}
id=org.quorvane.Quorvane
fails=0
passes=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
check() {  # name, then a command that must succeed
  local name=$1; shift
  if "$@"; then passes=$((passes + 1)); return; fi
  echo "FAILED: $name"
  fails=$((fails + 1))
  if [ -s "$tmp/err" ]; then echo "its output:"; head -c 4000 "$tmp/err"; echo; fi
}
: >"$tmp/err"

root=$tmp/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$tmp/err" 2>&1
check "cmake --install into a DESTDIR" test $? -eq 0
usr=$root/usr
# The package's build keeps the games in /usr/games, as Debian's games do.
bin=bin
[ -e "$usr/games/quorvane" ] && bin=games

# Every file in its place; nothing else installed.
expected=($bin/quorvane $bin/quorvane-solve
          share/applications/$id.desktop share/metainfo/$id.metainfo.xml
          share/icons/hicolor/scalable/apps/$id.svg
          share/man/man6/quorvane.6.gz share/man/man6/quorvane-solve.6.gz
          share/doc/quorvane/copyright share/doc/quorvane/changelog.gz)
for size in 48 64 128 256 512; do expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for f in "${expected[@]}"; do check "installs $f" test -s "$usr/$f"; done
(cd "$usr" && find . -type f | sed 's|^\./||' | sort) >"$tmp/installed"
printf '%s\n' "${expected[@]}" | sort >"$tmp/expected"
comm -23 "$tmp/installed" "$tmp/expected" >"$tmp/err"
check "installs nothing else" test ! -s "$tmp/err"
check "the programs are executable" test -x "$usr/$bin/quorvane" -a -x "$usr/$bin/quorvane-solve"
for size in 48 64 128 256 512; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$png" 2>/dev/null | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }')
  check "the ${size} px icon is ${size}x${size}" test "$dims" = "${size}x${size}"
done

# The installed game runs, reads nothing from the source tree, and knows its version.
: >"$tmp/err"
printf 'frames 61\nstate\n' | (cd / && env -i PATH=/usr/bin:/bin "$usr/$bin/quorvane" --headless --seed 1) \
  >"$tmp/state" 2>"$tmp/err"
check "the installed game runs a script" test $? -eq 0
check "its state is the menu, the intro sound played" \
  grep -q '"room":"menu_room".*{"frame":60,"kind":"sound","name":"introo_s"}' "$tmp/state"
"$usr/$bin/quorvane" --version >"$tmp/version" 2>"$tmp/err"
check "--version says $version" grep -qx "quorvane $version" "$tmp/version"
check "the metadata's release is $version" grep -q "<release version=\"$version\"" "$usr/share/metainfo/$id.metainfo.xml"
check "the changelog's entry is $version" bash -c "zcat '$usr/share/doc/quorvane/changelog.gz' | head -1 | grep -q '^quorvane ($version) '"

# The manual pages: no warning from man, and every option that --help lists.
for page in quorvane quorvane-solve; do
  man=$usr/share/man/man6/$page.6.gz
  MANWIDTH=80 man --warnings -l "$man" >"$tmp/$page.txt" 2>"$tmp/err"
  check "man renders $page.6" test $? -eq 0
  check "man warns of nothing in $page.6" test ! -s "$tmp/err"
  "$usr/$bin/$page" --help >"$tmp/help" 2>"$tmp/err"
  check "$page --help" test $? -eq 0
  grep -oE '^  --[a-z-]+' "$tmp/help" | sed 's/^ *//' >"$tmp/flags"
  check "$page --help lists options" test -s "$tmp/flags"
  : >"$tmp/err"
  while read -r flag; do grep -q -- "^       $flag\b" "$tmp/$page.txt" || echo "$flag" >>"$tmp/err"; done <"$tmp/flags"
  check "$page.6 describes every option of --help" test ! -s "$tmp/err"
done

# The game's page and --help stand on their own. The runner's commands are
# read from the runner's source, and each is one the installed runner knows.
game_bin=$usr/$bin/quorvane
game_txt=$tmp/quorvane.txt
section() {  # a section of the rendered game page, by its heading
  awk -v h="$1" '$0 == h { on = 1; next } /^[A-Z]/ { on = 0 } on' "$game_txt"
}
grep -oE 'cmd == "[a-z-]+"' "$src/src/platform/headless/runner.cpp" | sed 's/cmd == "\(.*\)"/\1/' | sort -u >"$tmp/commands"
: >"$tmp/err"
grep -qx frames "$tmp/commands" && grep -qx state "$tmp/commands" || cp "$tmp/commands" "$tmp/err"
check "the runner's commands are read from its source" test ! -s "$tmp/err"
printf 'no-such-command\n' | "$game_bin" --headless >/dev/null 2>"$tmp/probe"
check "the runner names an unknown command" grep -q "unknown command 'no-such-command'" "$tmp/probe"
: >"$tmp/err"
while read -r c; do
  printf '%s\n' "$c" | "$game_bin" --headless >/dev/null 2>"$tmp/probe"
  ! grep -q "unknown command" "$tmp/probe" || echo "$c: the runner does not know it" >>"$tmp/err"
done <"$tmp/commands"
check "every command read is one the runner takes" test ! -s "$tmp/err"
section "SCRIPT COMMANDS" >"$tmp/man-commands"
: >"$tmp/err"
while read -r c; do grep -qE "^       $c( |$)" "$tmp/man-commands" || echo "$c" >>"$tmp/err"; done <"$tmp/commands"
check "quorvane.6 lists every runner command" test ! -s "$tmp/err"
"$game_bin" --help >"$tmp/game-help" 2>/dev/null
awk '/^With --headless, the script/ { on = 1; next } on && /^  / { print; next } on { exit }' "$tmp/game-help" |
  tr ',' '\n' | awk 'NF { print $1 }' | sort -u >"$tmp/help-commands"
comm -3 "$tmp/commands" "$tmp/help-commands" >"$tmp/err"
check "--help lists every runner command, and no other" test ! -s "$tmp/err"

# Every member of a real state line is described in the page's STATE LINE:
# the line's own members as its terms, and the members within them.
section "STATE LINE" >"$tmp/man-state"
: >"$tmp/err"
if command -v python3 >/dev/null; then
  python3 - "$tmp/state" >"$tmp/members" 2>>"$tmp/err" <<'PY'
import json, sys
s = json.loads(open(sys.argv[1]).readline())
for k in s: print("top", k)
inner = [s["global"], s["display"], s["banner"] or {}, s["instances"][0], s["puzzle"], s["records"],
         next(iter(s["records"].values()))] + s["events"] + s["drawn"][:1] + [d for d in s["drawn"] if "text" in d][:1]
for d in inner:
    for k in d: print("in", k)
PY
  while read -r where m; do
    if [ "$where" = top ]; then grep -qE "^       $m( |$)" "$tmp/man-state" || echo "$m (a term)" >>"$tmp/err"
    else grep -qw -- "$m" "$tmp/man-state" || echo "$m" >>"$tmp/err"; fi
  done < <(sort -u "$tmp/members")
  check "quorvane.6 describes every member of the state line" test ! -s "$tmp/err" -a -s "$tmp/members"
else
  echo "skipped: the state line's members (python3 not installed)"
fi

# Neither the page nor --help names a file or folder of the source tree: no
# path of it, no name of its sources, no README, no build folder.
if [ -d "$src/.git" ] && command -v git >/dev/null; then
  git -C "$src" ls-files >"$tmp/tree"
else
  (cd "$src" && find . \( -name .git -o -name 'build*' -o -name node_modules -o -name __pycache__ \) -prune -o \
    -type f -print | sed 's|^\./||') >"$tmp/tree"
fi
{ cat "$tmp/tree"
  sed 's|.*/||' "$tmp/tree" | grep -E '\.(cpp|hpp|h|c|py|sh|mjs|js|cmake|txt|md|in|supp|dict)$'
} | sort -u >"$tmp/tree-names"
tree_names() {  # each file: what of the source tree it names, into $tmp/err
  : >"$tmp/err"
  for f in "$@"; do
    grep -oF -f "$tmp/tree-names" "$f" >>"$tmp/err"
    grep -oiE 'readme|source tree|the setup|(^|[^a-z0-9_./-])(src|tests|scripts|bench|cmake|dist|docs|web|build[a-z-]*)/' \
      "$f" >>"$tmp/err"
  done
}
for page in quorvane quorvane-solve; do
  zcat "$usr/share/man/man6/$page.6.gz" | sed -e 's/\\-/-/g' -e 's/\\&//g' -e 's/\\f[BIRP]//g' -e 's/\\e/\\/g' \
    >"$tmp/$page-roff"
  "$usr/$bin/$page" --help >"$tmp/$page-help" 2>/dev/null
  tree_names "$tmp/$page-roff" "$tmp/$page.txt" "$tmp/$page-help"
  check "$page.6 and $page --help name no file of the source tree" test ! -s "$tmp/err" -a -s "$tmp/tree-names"
done

# The menu entry and the metadata: valid, and one app id everywhere.
desktop=$usr/share/applications/$id.desktop
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" >"$tmp/err" 2>&1
  check "desktop-file-validate" test $? -eq 0 -a ! -s "$tmp/err"
else
  echo "skipped: desktop-file-validate (desktop-file-utils) not installed"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >"$tmp/err" 2>&1
  check "appstreamcli validate --no-net" test $? -eq 0
else
  echo "skipped: appstreamcli (appstream) not installed"
fi
: >"$tmp/err"
check "the entry is a game" grep -qx 'Categories=Game;LogicGame;' "$desktop"
check "the entry has keywords" grep -q '^Keywords=.' "$desktop"
check "the entry names the window's class" grep -qx "StartupWMClass=$id" "$desktop"
check "the entry names the icon" grep -qx "Icon=$id" "$desktop"
exec_bin=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
check "the entry starts an installed program" test -x "$usr/$bin/$exec_bin"
meta=$usr/share/metainfo/$id.metainfo.xml
check "the metadata's id and launchable" \
  bash -c "grep -q '<id>$id</id>' '$meta' && grep -q '<launchable type=\"desktop-id\">$id.desktop</launchable>' '$meta'"
check "the metadata has a screenshot, a content rating and the binary" \
  bash -c "grep -q '<screenshot' '$usr/share/metainfo/$id.metainfo.xml' && grep -q '<content_rating type=\"oars-' '$usr/share/metainfo/$id.metainfo.xml' && grep -q '<binary>quorvane</binary>' '$usr/share/metainfo/$id.metainfo.xml'"
# The page is known by its folder (its start address), so each folder of
# one origin installs as an app of its own: its manifest names no fixed id.
check "the page's manifest is known by its folder" bash -c "! grep -q '\"id\"' '$src/web/manifest.webmanifest'"

# The Debian package: lintian finds no error, and it holds what the install holds.
if [ -n "$deb" ]; then
  info=$(dpkg-deb -f "$deb" Package Version Section Depends)
  check "the package is quorvane $version in games" \
    bash -c "grep -qx 'Package: quorvane' <<<'$info' && grep -qx 'Version: $version' <<<'$info' && grep -qx 'Section: games' <<<'$info'"
  check "the package depends on the font and the SDL libraries" \
    bash -c "grep -q 'fonts-dejavu-core' <<<'$info' && grep -q 'libsdl2-2.0-0' <<<'$info'"
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' | sort >"$tmp/packaged"
  comm -3 "$tmp/packaged" "$tmp/expected" >"$tmp/err"
  check "the package holds the installed files" test ! -s "$tmp/err"
  if command -v lintian >/dev/null; then
    TMPDIR=$tmp lintian --allow-root "$deb" >"$tmp/lintian" 2>&1  # its scratch files go with ours
    rc=$?
    cp "$tmp/lintian" "$tmp/err"
    check "lintian runs and reports no error" bash -c "[ $rc -eq 0 ] && ! grep -q '^E:' '$tmp/lintian'"
    # Every warning left is listed in the README or a page of docs/ with its reason.
    : >"$tmp/err"
    while read -r tag; do
      cat "$src/README.md" "$src"/docs/*.md | grep -q -- "$tag" || echo "$tag" >>"$tmp/err"
    done < <(sed -n 's/^W: [^:]*: \([a-z0-9-]*\).*/\1/p' "$tmp/lintian" | sort -u)
    check "the README or docs/ explain every lintian warning" test ! -s "$tmp/err"
  else
    echo "skipped: lintian not installed"
  fi
fi

echo "$passes passed, $fails failed"
[ $fails -eq 0 ]
