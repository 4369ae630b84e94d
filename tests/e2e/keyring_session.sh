#!/usr/bin/env bash
# run_in_keyring_session (scripts/env.sh) starts its command only once the secret service answers
# on the session bus with its keyring unlocked, however late the daemon claims its name: a
# command started sooner makes the bus start a second daemon, which prompts for a new keyring.
# A daemon that fails, or never answers, runs nothing and says why.
# usage: keyring_session.sh SOURCE_DIR
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A home and runtime folder of its own, so no keyring of the user or the test session is touched.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/home/.local/share"
unset KESTIL_KEYRING_PASSWORD
daemon=$(command -v gnome-keyring-daemon)

# The command: what it finds on the bus as it starts. It asks the bus alone until the name has an
# owner (a call to the name without one would start a daemon), then says it has looked.
cat >"$work/check" <<EOF
#!/usr/bin/env bash
owner=\$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \\
  org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets)
touch "$work/looked"
grep -q "boolean true" <<<"\$owner" || { echo "started before the secret service had its name"; exit 1; }
locked=\$(dbus-send --session --print-reply --dest=org.freedesktop.secrets \\
  /org/freedesktop/secrets/collection/login org.freedesktop.DBus.Properties.Get \\
  string:org.freedesktop.Secret.Collection string:Locked)
grep -q "boolean false" <<<"\$locked" || { echo "started with the keyring locked"; exit 1; }
echo "started with the service"
EOF
chmod +x "$work/check"

# Stand-ins for the daemon, put first on PATH. slow: returns at once and starts the real daemon
# once the command has looked (a command started too early finds no service), or after 2 s.
mkdir -p "$work/slow" "$work/failing" "$work/silent"
cat >"$work/slow/gnome-keyring-daemon" <<EOF
#!/usr/bin/env bash
password=\$(cat)
(
  for _ in \$(seq 40); do [ -e "$work/looked" ] && break; sleep 0.05; done
  printf "%s" "\$password" | exec "$daemon" "\$@"
) >/dev/null 2>&1 &
EOF
printf '#!/bin/sh\nexit 1\n' >"$work/failing/gnome-keyring-daemon"
printf '#!/bin/sh\ncat >/dev/null\n' >"$work/silent/gnome-keyring-daemon"
chmod +x "$work"/*/gnome-keyring-daemon

failed=0
# row NAME STAND_IN EXPECTED_STATUS EXPECTED_OUTPUT [VARIABLE=VALUE...]: a status other than 0
# also means the command never ran.
row() {
  local name=$1 stand_in=$2 expected_status=$3 expected=$4 path=$PATH status=0 out
  shift 4
  rm -f "$work/looked"
  [ -z "$stand_in" ] || path="$work/$stand_in:$PATH"
  env PATH="$path" "$@" bash -c 'source "$1/scripts/env.sh"; run_in_keyring_session "$2"' \
    row "$root" "$work/check" >"$work/out" 2>&1 || status=$?
  # dbus-daemon's own notice when it runs without the right to raise its file limit.
  out=$(grep -v 'Failed to set fd limit' "$work/out" || true)
  if [ "$status" != "$expected_status" ] || ! grep -qF "$expected" <<<"$out" \
    || { [ "$expected_status" != 0 ] && [ -e "$work/looked" ]; }; then
    echo "FAIL $name: status $status (expected $expected_status), output:"
    echo "$out"
    failed=1
  else
    echo "ok $name: $out"
  fi
}

row "the daemon as it is" "" 0 "started with the service"
row "a daemon that claims its name late" slow 0 "started with the service"
row "a daemon that does not start" failing 1 "gnome-keyring-daemon did not start; $work/check not run"
row "a daemon that never answers" silent 1 "did not answer on the session bus" \
  KESTIL_KEYRING_WAIT_SECONDS=1
exit "$failed"
