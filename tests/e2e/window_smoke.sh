#!/usr/bin/env bash
# Starts the real KestilHub, checks its window and that the start-up routine opens the first page
# (the language selection on empty settings), that the window takes the keys without a click,
# takes a screenshot and closes it gracefully.
# usage: window_smoke.sh KESTILHUB X11_CLOSE SCREENSHOT_DIR
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s '-screen 0 1920x1080x24 -noreset' "$0" "$@"
fi
hub=$1 closer=$2 shots=$3
mkdir -p "$shots"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$hub" >"$log" 2>&1 &
pid=$!

info=""
for _ in $(seq 1 200); do
  info=$(xwininfo -name KestilHub 2>/dev/null || true)
  [ -n "$info" ] && grep -q 'Map State: IsViewable' <<<"$info" && break
  kill -0 "$pid" 2>/dev/null || { cat "$log"; echo "KestilHub ended early"; exit 1; }
  sleep 0.1
done
[ -n "$info" ] || { cat "$log"; kill "$pid"; echo "no KestilHub window"; exit 1; }

field() { sed -n "s/^ *$1: *//p" <<<"$info" | head -n1; }
geometry="$(field 'Absolute upper-left X') $(field 'Absolute upper-left Y') $(field Width) $(field Height)"
if [ "$geometry" != "10 10 1280 720" ]; then
  echo "unexpected window geometry (x y w h): $geometry"; kill "$pid"; exit 1
fi

# The start page hands over to the first page the (empty) settings call for.
for _ in $(seq 1 100); do
  grep -q 'route: replace LanguageSelectionPage' "$log" && break
  sleep 0.1
done
grep -q 'route: replace LanguageSelectionPage' "$log" \
  || { cat "$log"; kill "$pid"; echo "the start page did not open the language selection"; exit 1; }
sleep 1 # let the page's frame render
# The window was made active when shown: the back keys reach it without a first click (the
# language page, the only page, stays; the request is logged).
xdotool key Escape
for _ in $(seq 1 50); do
  grep -q 'route: back on LanguageSelectionPage' "$log" && break
  sleep 0.1
done
grep -q 'route: back on LanguageSelectionPage' "$log" \
  || { cat "$log"; kill "$pid"; echo "Escape did not reach the window before a click"; exit 1; }
import -window "$(sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")" "$shots/kestilhub-start.png"

# The window we checked, by id: a busy machine may show other windows of the same title.
"$closer" "$(sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")"
status=0
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"; cat "$log"; echo "KestilHub did not close"; exit 1
fi
wait "$pid" || status=$?
cat "$log"
[ "$status" -eq 0 ] || { echo "KestilHub exited with $status"; exit 1; }
echo "KestilHub window ok: $geometry, screenshot in $shots"
