#!/bin/bash
# package_check.sh DEB OUT: run by scripts/package-test inside a fresh Debian root. Installs the
# package with apt (which brings what it depends on), plays it as a player would (kvrtool, the
# game under Xvfb until its intro moves, the settings dialog until it shows), purges it and shows that nothing of it is left but the
# player's own folder. Pictures and lists go to OUT. Every step prints one line; a failed step
# ends the run with what went wrong.
set -euo pipefail
deb=$1
out=$2
mkdir -p "$out"
step() { echo "package-check: $*"; }
fail() { echo "package-check: FAILED: $*" >&2; exit 1; }

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --no-install-recommends "$deb" > "$out/install.log" 2>&1 ||
  { cat "$out/install.log"; fail "apt-get install $deb"; }
dpkg-query -L kvr | sort > "$out/files.txt"
step "installed kvr $(dpkg-query -W -f='${Version}' kvr): $(wc -l < "$out/files.txt") paths"

# The player: an account of its own, with the data folder the XDG rules give it.
home=/home/player
mkdir -p "$home"
chown 1000:1000 "$home"
as_player() {
  setpriv --reuid=1000 --regid=1000 --clear-groups \
    env -i HOME="$home" PATH=/usr/games:/usr/bin:/bin LC_ALL=C.UTF-8 ALSOFT_DRIVERS=null "$@"
}
player_data=$home/.local/share/kvr

as_player kvrtool --help > "$out/help.txt" || fail "kvrtool --help"
grep -q '^  check-track ' "$out/help.txt" || fail "kvrtool --help lists no check-track"
step "kvrtool --help lists $(grep -c '^  [^ ]' "$out/help.txt") subcommands"

shipped=/usr/share/games/kvr
as_player kvrtool check-track "$shipped/tracks/Green Valley.trk" > "$out/check-track.json" ||
  fail "kvrtool check-track on the shipped Green Valley"
grep -q '"warnings":\[\]' "$out/check-track.json" || fail "the shipped Green Valley has warnings"
step "kvrtool check-track: the shipped Green Valley loads without warnings"

# A track made from one of the shipped example descriptions, in the player's tracks folder.
if grep -q '^  make-track ' "$out/help.txt"; then
  example=$(find "$shipped" /usr/share/doc/kvr -name '*.track' 2>/dev/null | sort | head -n 1)
  [ -n "$example" ] || fail "kvrtool has make-track but the package ships no example description"
  as_player cp "$example" "$home/my.track"
  as_player kvrtool make-track "$home/my.track" > "$out/make-track.log" 2>&1 ||
    { cat "$out/make-track.log"; fail "kvrtool make-track on $example"; }
  made=$(find "$player_data/tracks" -name '*.trk' | head -n 1)
  [ -n "$made" ] || fail "kvrtool make-track wrote no .trk into $player_data/tracks"
  as_player kvrtool check-track "$made" > "$out/check-made-track.json" || fail "kvrtool check-track $made"
  step "kvrtool make-track: $(basename "$example") became $made, and it loads"
else
  step "skipped make-track: this kvrtool has no make-track subcommand yet"
fi

# The game under Xvfb, its screen read from Xvfb's frame buffer file (XWD), until two pictures a
# second apart are both mostly lit and differ: the intro's race is moving behind the title.
mkdir -p /tmp/fb
Xvfb :7 -screen 0 800x600x24 -fbdir /tmp/fb -ac -nolisten tcp > "$out/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X7 ] && break; sleep 0.1; done
as_player env DISPLAY=:7 SDL_VIDEODRIVER=x11 kvr > "$out/kvr.log" 2>&1 &
game=$!
# Share of the picture's bytes that are not black, in percent.
lit() { echo $(( $(tr -d '\000' < "$1" | wc -c) * 100 / $(wc -c < "$1") )); }
shown=""
previous=""
for second in $(seq 120); do
  sleep 1
  kill -0 "$game" 2> /dev/null || { cat "$out/kvr.log"; fail "kvr ended before its intro showed"; }
  cp /tmp/fb/Xvfb_screen0 "$out/screen.xwd"
  if [ "$(lit "$out/screen.xwd")" -ge 10 ]; then
    if [ -n "$previous" ] && ! cmp -s "$previous" "$out/screen.xwd"; then
      shown=$second
      break
    fi
    cp "$out/screen.xwd" "$out/previous.xwd"
    previous=$out/previous.xwd
  fi
done
kill "$game" 2> /dev/null || true
wait "$game" 2> /dev/null || true
[ -n "$shown" ] || { cat "$out/kvr.log"; fail "kvr showed no moving intro in 120 s"; }
rm -f "$out/previous.xwd"
mv "$out/screen.xwd" "$out/intro.xwd"
step "kvr showed its intro after ${shown} s ($(lit "$out/intro.xwd") % of the picture lit)"

# The settings dialog on the same screen: it has drawn its window when the screen changes.
sleep 1
cp /tmp/fb/Xvfb_screen0 "$out/before-setup.xwd"
as_player env DISPLAY=:7 kvr-setup > "$out/kvr-setup.log" 2>&1 &
dialog=$!
shown=""
for second in $(seq 60); do
  sleep 1
  kill -0 "$dialog" 2> /dev/null || { cat "$out/kvr-setup.log"; fail "kvr-setup ended before it showed"; }
  if ! cmp -s "$out/before-setup.xwd" /tmp/fb/Xvfb_screen0; then
    sleep 1
    cp /tmp/fb/Xvfb_screen0 "$out/setup.xwd"
    shown=$second
    break
  fi
done
kill "$dialog" 2> /dev/null || true
wait "$dialog" 2> /dev/null || true
kill "$xvfb" 2> /dev/null || true
wait "$xvfb" 2> /dev/null || true
rm -f "$out/before-setup.xwd"
[ -n "$shown" ] || { cat "$out/kvr-setup.log"; fail "kvr-setup showed no window in 60 s"; }
step "kvr-setup showed its window after ${shown} s"
[ -f "$player_data/data/config.ini" ] || fail "the game made no player folder at $player_data"

apt-get purge -y -qq kvr > "$out/purge.log" 2>&1 || { cat "$out/purge.log"; fail "apt-get purge kvr"; }
dpkg-query -W kvr > /dev/null 2>&1 && fail "dpkg still knows kvr after the purge"
# What the package held is gone, but for the folders other packages share (/usr/games, ...).
left=()
while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then
    if [ -d "$path" ] && [ ! -L "$path" ] && [ -n "$(ls -A "$path")" ]; then continue; fi
    [ -d "$path" ] && dpkg-query -S "$path" > /dev/null 2>&1 && continue
    left+=("$path")
  fi
done < "$out/files.txt"
[ ${#left[@]} -eq 0 ] || fail "the purge left ${left[*]}"
# Nothing named after the game anywhere but the player's folder and this check's own files.
find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path "$player_data" \) -prune \
  -o -iname '*kvr*' -print > "$out/named-kvr.txt"
[ ! -s "$out/named-kvr.txt" ] || fail "after the purge: $(tr '\n' ' ' < "$out/named-kvr.txt")"
[ -d "$player_data" ] || fail "the purge took the player's folder"
step "purged: nothing of kvr is left; the player's folder stays ($(find "$player_data" -type f | wc -l) files)"
