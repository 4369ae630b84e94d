#!/usr/bin/env bash
# own_display.sh COMMAND...: runs COMMAND on an X display of its own (Xvfb), so that its window
# keeps the keyboard focus whatever runs beside it; the display ends with the command, whose exit
# status this returns.
set -euo pipefail
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  set +e
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

cookie=$(mcookie)
touch "$work/xauth" && chmod 600 "$work/xauth"
xauth -f "$work/xauth" add :0 MIT-MAGIC-COOKIE-1 "$cookie" # the server takes every cookie in its file
Xvfb -displayfd 3 -auth "$work/xauth" -nolisten tcp -noreset -screen 0 1920x1080x24 \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
if [ ! -s "$work/display" ]; then
  echo "own_display.sh: no display from Xvfb"
  cat "$work/xvfb.log"
  exit 1
fi
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY XAUTHORITY="$work/xauth"
xauth -f "$work/xauth" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"
"$@"
