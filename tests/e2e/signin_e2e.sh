#!/usr/bin/env bash
# Signs in through the real KestilHub window with mouse clicks and typing, as a person would:
# language -> registration (the network search finds the fake controller) -> login as the
# fixture's admin -> main page. Empty settings, the session's secret service, discovery on
# loopback. Every step waits on a fact (the app's route lines, the fake controller's command
# lines, known pixels, a still picture), never on a guessed delay. A screenshot of each page goes
# to SCREENSHOT_DIR. The window is closed as a window manager does; then the saved settings and
# the keyring are checked.
# usage: own_display.sh signin_e2e.sh SOURCE_DIR KESTILHUB FAKE_CONTROLLER X11_CLOSE SCREENSHOT_DIR
# (a display of its own: other tests' windows on a shared one could take the clicks)
set -euo pipefail
root=$1 hub=$2 fake=$3 closer=$4 shots=$5

# The app writes its client key and the controller list (with the password) to the keyring:
# never the user's. Outside the test session's private keyring, run in a throw-away one.
if [ "${KESTIL_PRIVATE_KEYRING:-}" != 1 ]; then
  # shellcheck source=scripts/env.sh
  source "$root/scripts/env.sh"
  run_in_keyring_session "$0" "$@"
  exit 0
fi

readonly user=admin password=kestil-admin # the fake's fixture login
readonly active=26C4EF background=F1F3F6  # the app's active and background colours

work=$(mktemp -d)
mkdir -p "$shots"
app_pid="" fake_pid="" wid=""

# Ends what the script started, also after a failure (errexit is off here: a killed child's
# status must not cut the clean-up short and leave a process holding the test's output).
stop() {
  set +e
  local pid
  for pid in "$app_pid" "$fake_pid"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap stop EXIT

fail() {
  echo "FAILED: $1"
  [ -n "$wid" ] && import -window "$wid" "$shots/kestilhub-signin-failed.png" 2>/dev/null \
    && echo "the window at the failure: $shots/kestilhub-signin-failed.png"
  echo "---- KestilHub"; cat "$work/app.log" 2>/dev/null || true
  echo "---- kestil-fake-controller"; cat "$work/fake.log" 2>/dev/null || true
  exit 1
}

# wait_for WHAT COMMAND...: until the command succeeds. The deadline only stops a hung run.
wait_for() {
  local what=$1 deadline=$((SECONDS + 60))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no $what"
    if [ -n "$app_pid" ] && ! kill -0 "$app_pid" 2>/dev/null; then fail "KestilHub ended before $what"; fi
    sleep 0.1
  done
}
logged() { grep -qE "$2" "$work/$1.log"; }

export QT_QPA_PLATFORM=xcb

# ---- Empty settings; the keyring stays the session's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$HOME"

# ---- The fake controller under a MAC address of this run, so a controller that an earlier run
# left in the same keyring cannot show as already registered.
mac=$(printf '02:4b:%02x:%02x:%02x:%02x' $((RANDOM % 256)) $((RANDOM % 256)) $((RANDOM % 256)) $((RANDOM % 256)))
sed "s/\"macaddr\": \"[^\"]*\"/\"macaddr\": \"$mac\"/" "$root/tests/fakes/fixture.json" >"$work/fixture.json"
grep -q "\"$mac\"" "$work/fixture.json" || fail "the fixture's MAC address was not replaced"
"$fake" --fixture "$work/fixture.json" --log-commands --time-push 0 >"$work/fake.log" 2>&1 &
fake_pid=$!
wait_for "ready line from the fake controller" logged fake '^KESTIL_FAKE_READY '
ready=$(grep -m1 '^KESTIL_FAKE_READY ' "$work/fake.log")
field() { sed -n "s/.* $1=\([0-9]*\).*/\1/p" <<<"$ready"; }

# Developer overrides, as scripts/run --demo sets them: never the real broadcast address.
KESTIL_DEV_BROADCAST=127.255.255.255 KESTIL_DEV_DISCOVERY_PORT=$(field discovery_port) \
  KESTIL_DEV_ANSWER_PORT=$(field answer_port) KESTIL_DEV_WS_PORT=$(field ws_port) \
  "$hub" >"$work/app.log" 2>&1 &
app_pid=$!

# ---- The window: viewable, where the click positions below were measured.
window_viewable() {
  local info
  info=$(xwininfo -name KestilHub 2>/dev/null) || return 1
  grep -q 'Map State: IsViewable' <<<"$info" || return 1
  wid=$(sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")
  ox=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  oy=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  size="$(sed -n 's/^ *Width: *//p' <<<"$info")x$(sed -n 's/^ *Height: *//p' <<<"$info")"
}
wait_for "viewable KestilHub window" window_viewable
[ "$size" = 1280x720 ] || fail "the window is $size, not 1280x720"

# Window-relative clicks and pixels.
click() { xdotool mousemove $((ox + $1)) $((oy + $2)) click 1; }
grab() { import -window "$wid" "$work/$1.png"; }
pixel() { convert "$work/$1.png" -crop "1x1+$2+$3" +repage -depth 8 -format '%[hex:p{0,0}]' info:; }
# near HEX HEX: the same colour within a little (an icon's tint and a button's fill differ slightly).
near() {
  local i a b
  for i in 0 2 4; do
    a=$((16#${1:i:2})) b=$((16#${2:i:2}))
    [ $((a > b ? a - b : b - a)) -le 24 ] || return 1
  done
}
# differing A B: how many pixels of two pictures differ (beyond a faint tolerance).
differing() { compare -metric AE -fuzz 2% "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }
# still NAME: two grabs a moment apart (nearly) agree: no transition, ripple or spinner runs.
# A text cursor's blink stays under the limit.
still() {
  grab "$1-a"; sleep 0.25; grab "$1"
  [ "$(differing "$1-a" "$1")" -le 64 ]
}
# settled NAME X Y COLOUR: the picture is still and the pixel shows the colour.
settled() { still "$1" && near "$(pixel "$1" "$2" "$3")" "$4"; }
save() { cp "$work/$1.png" "$shots/kestilhub-signin-$2.png"; }

# ---- 1. Language selection (empty settings), "next".
wait_for "language selection page" logged app 'route: replace LanguageSelectionPage$'
wait_for "still language page with its Next button" settled language 300 632 "$active"
save language 1-language
click 640 632
wait_for "registration page after Next" logged app 'route: replace ControllerRegistrationPage$'
wait_for "still registration page" settled registration 640 650 "$background"
near "$(pixel registration 300 632)" "$active" && fail "the language page is still shown"
save registration 2-registration

# ---- 2. Search the network: the fake answers the discovery; its tile appears when the
# search window ends and the waiting overlay closes.
click 180 202
wait_for "discovery request answered by the fake" logged fake '^KESTIL_FAKE_DISCOVERY answered 127\.'
found() { settled found 640 650 "$background" && [ "$(differing registration found)" -gt 500 ]; }
wait_for "found controller tile" found
save found 3-found

# Choose the tile: the "ctrl_reg" button appears below it.
click 640 320
wait_for "Register button after choosing the controller" settled chosen 300 400 "$active"
save chosen 4-chosen
click 640 400
wait_for "login page after registering" logged app 'route: replace LoginPage$'
wait_for "still login page" settled login 640 700 "$background"

# ---- 3. Login: user, password, the terms box when it is not ticked yet (the Log in button is
# enabled exactly when it is), then Log in.
xdotool windowfocus --sync "$wid"
click 640 478
xdotool type --delay 20 "$user"
click 600 532
xdotool type --delay 20 "$password"
grab login-typed
near "$(pixel login-typed 300 652)" "$active" || click 71 604
wait_for "enabled Log in button" settled login-ready 300 652 "$active"
save login-ready 5-login
click 640 652

# The login reaches the fake only when the login page had the registered controller selected.
# Then the data the main page is built from.
wait_for "login of $user at the fake" logged fake "^KESTIL_FAKE_COMMAND local #[0-9]+ login user=$user$"
for request in 'mplist' 'group get_groups' 'scene get_scenes' 'read_json applink.json'; do
  wait_for "\"$request\" request after the login" logged fake "^KESTIL_FAKE_COMMAND local #[0-9]+ $request$"
done
wait_for "main page" logged app 'route: replace MainPage$'
# The Home tab is the current one: its icon in the active colour.
wait_for "still main page" settled main 127 678 "$active"
save main 6-main

# ---- 4. Close as a window manager does; the app ends cleanly.
"$closer" "$wid"
status=0
for _ in $(seq 1 300); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "KestilHub did not end after its window was closed"
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "KestilHub exited with $status"

# ---- 5. What was saved: the settings name the registered controller and the language; the
# password is only in the keyring.
settings=$(find "$HOME" -name settings.json -path '*KestilHub*' | head -n1)
[ -n "$settings" ] || fail "no settings file under the temporary home"
grep -Eq "\"kestil\.SELECTED\"[[:space:]]*:[[:space:]]*\"$mac\"" "$settings" \
  || fail "the settings do not select the registered controller $mac: $(cat "$settings")"
grep -Eq '"kestil\.LANG"[[:space:]]*:[[:space:]]*"EN"' "$settings" \
  || fail "the settings do not hold the language: $(cat "$settings")"
grep -qF -- "$password" "$settings" && fail "the password is in the settings file"
grep -q passwd "$settings" && fail "a password field is in the settings file"
grep -qF -- "$password" "$work/app.log" && fail "KestilHub printed the password"
grep '^KESTIL_FAKE_COMMAND' "$work/fake.log" | grep -qF -- "$password" && fail "the fake printed the password"
# The keyring's controller list: looked at, never printed (not even by a traced run).
(umask 077 && secret-tool lookup server KestilHub user CTRL >"$work/controllers") \
  || fail "no controller list in the keyring"
grep -qF "\"$mac\"" "$work/controllers" || fail "the keyring's controller list lacks $mac"
grep -Eq "\"passwd\"[[:space:]]*:[[:space:]]*\"$password\"" "$work/controllers" \
  || fail "the keyring's controller list lacks the login's password"
rm -f "$work/controllers"

cat "$work/app.log"
echo "sign-in ok: controller $mac registered and selected, main page reached; screenshots in $shots"
