#!/usr/bin/env bash
# The monster gallery and the more-games list in a real window under Xvfb, worked with a
# real mouse (xdotool): the driver (iq_menus_window) asks for each click or drag in OUT/ask
# and checks its effect. For the list a loopback web server (python3 -m http.server) serves
# the feed and its pictures; in the bomb mode the third icon is a 35-byte GIF of a 16 x 16
# screen whose frame is 65535 x 65535.
set -euo pipefail
driver="$1"
mode="$2"
resources="$3"
. "$(dirname "$0")/../support/window_test.sh"
window_test_setup python3
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$out"
}
trap cleanup EXIT
mkdir -p "$out/data"

if [ "$mode" = more ] || [ "$mode" = bomb ]; then
  site="$out/site"
  mkdir -p "$site/more-games-menu"
  cp "$resources/android/img/shareButton.png" "$site/banner.png"
  for i in 1 2 3 4 5 6 7 8; do cp "$resources/android/img/rank$i.png" "$site/icon$i.png"; done
  if [ "$mode" = bomb ]; then
    printf 'GIF89a\x10\x00\x10\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff,\x00\x00\x00\x00\xff\xff\xff\xff\x00\x02\x02\x44\x01\x00;' > "$site/icon3.png"
    [ "$(stat -c %s "$site/icon3.png")" = 35 ]
  fi
  port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<moreGames>'
    echo "  <banner><img>http://127.0.0.1:$port/banner.png</img><url>https://games.test/b</url></banner>"
    echo '  <games>'
    for i in 1 2 3 4 5 6 7 8; do
      echo "    <game><icon>http://127.0.0.1:$port/icon$i.png</icon><title>Game $i</title><tag>Tag $i</tag><url>https://games.test/$i</url></game>"
    done
    echo '  </games>'
    echo '</moreGames>'
  } > "$site/more-games-menu/index.html"
  python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" > "$out/server.log" 2>&1 &
  server=$!
  for _ in $(seq 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/banner.png')" 2>/dev/null && break
    sleep 0.1
  done
  echo "{\"site\": \"http://127.0.0.1:$port\"}" > "$out/data/settings.json"
fi

cat > "$out/drive.sh" <<'DRIVE'
set -euo pipefail
driver="$1"; mode="$2"; out="$3"
"$driver" "$mode" "$out" > "$out/driver.log" 2>&1 &
game=$!
win="$(timeout 30 xdotool search --sync --name Inkquake | head -1)"
last=0
while kill -0 "$game" 2>/dev/null; do
  if [ -e "$out/ask" ]; then
    read -r n what a b c d < "$out/ask" || true
    if [ "${n:-0}" -gt "$last" ]; then
      case "$what" in
        click)
          xdotool mousemove --window "$win" "$a" "$b"; sleep 0.1
          xdotool mousedown 1; sleep 0.15; xdotool mouseup 1 ;;
        drag)
          xdotool mousemove --window "$win" "$a" "$b"; sleep 0.1
          xdotool mousedown 1; sleep 0.1
          for k in 1 2 3 4 5 6 7 8; do
            xdotool mousemove --window "$win" $((a + (c - a) * k / 8)) $((b + (d - b) * k / 8))
            sleep 0.05
          done
          sleep 0.1; xdotool mouseup 1 ;;
        quit) ;;
      esac
      last="$n"
      echo "$n" > "$out/done.tmp" && mv "$out/done.tmp" "$out/done"
    fi
  fi
  sleep 0.05
done
status=0
wait "$game" || status=$?
cat "$out/driver.log"
exit "$status"
DRIVE

SDL_AUDIODRIVER=dummy timeout 170 xvfb-run -a -s "-screen 0 640x600x24" \
  bash "$out/drive.sh" "$driver" "$mode" "$out"
