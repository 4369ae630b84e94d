#!/usr/bin/env bash
# Runs `scripts/run --demo` on an existing build: the fake controller and KestilHub start, the
# window opens, and closing it ends the script cleanly with the fake stopped.
# usage: demo_smoke.sh SOURCE_DIR BUILD_DIR X11_CLOSE
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s '-screen 0 1920x1080x24 -noreset' "$0" "$@"
fi
root=$1 build=$2 closer=$3
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Without a display the script stops before starting anything, and the command it suggests
# keeps --demo: followed literally, a hint without it would start the app on the real network.
if hint=$(env -u DISPLAY -u WAYLAND_DISPLAY KESTIL_RUN_NO_BUILD=1 KESTIL_BUILD_DIR="$build" \
            "$root/scripts/run" --demo 2>&1); then
  echo "scripts/run without a display did not fail: $hint"; exit 1
fi
case $hint in
  *"xvfb-run "*"scripts/run --demo"*) ;;
  *) echo "the no-display hint drops --demo: $hint"; exit 1 ;;
esac

KESTIL_RUN_NO_BUILD=1 KESTIL_BUILD_DIR="$build" "$root/scripts/run" --demo >"$log" 2>&1 &
pid=$!

fail() { cat "$log"; echo "$1"; kill "$pid" 2>/dev/null || true; exit 1; }
port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
# The demo's own fake: the child of this scripts/run that runs the fake program, known by its
# pid and start time (not by its port, which once freed may serve another test's fake, nor by its
# path, which another demo of the same build shares).
fake_pid="" fake_start=""
start_time() { sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f20; }
find_fake() {
  local child
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do
    if tr '\0' ' ' <"/proc/$child/cmdline" 2>/dev/null \
        | grep -q "^$build/tests/fakes/kestil-fake-controller "; then
      fake_pid=$child fake_start=$(start_time "$child")
      return 0
    fi
  done
  return 1
}
fake_running() { [ -n "$fake_start" ] && [ "$(start_time "$fake_pid")" = "$fake_start" ]; }

info=""
for _ in $(seq 1 200); do
  info=$(xwininfo -name KestilHub 2>/dev/null || true)
  [ -n "$info" ] && grep -q 'Map State: IsViewable' <<<"$info" && break
  kill -0 "$pid" 2>/dev/null || fail "scripts/run --demo ended early"
  sleep 0.1
done
[ -n "$info" ] || fail "no KestilHub window"

port=$(sed -n 's|.*listening on ws://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$log" | head -n1)
[ -n "$port" ] || fail "the fake controller's address was not printed"
grep -q 'demo login: user "admin"' "$log" || fail "the demo login was not printed"
# The fake cloud IR service, and the app took its overrides.
grep -q 'IR service on https://127\.0\.0\.1:[0-9]*, CA certificate ' "$log" \
  || fail "the fake IR service was not started"
if grep -q 'ignoring KESTIL_DEV_IR_CLOUD' "$log"; then fail "the app refused the IR overrides"; fi
port_open "$port" || fail "the fake controller is not listening on $port"
find_fake || fail "no fake controller started by this scripts/run"

# The window we checked, by id: a busy machine may show other windows of the same title.
"$closer" "$(sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")"
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "scripts/run --demo did not end after the window closed"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "scripts/run --demo exited with $status"
fake_running && fail "the fake controller still runs after the app ended"
cat "$log"
echo "demo ok: fake controller on port $port started and stopped with the app"
