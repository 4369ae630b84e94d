# Shared by scripts/run and scripts/test: where things are and how the app is built.
# shellcheck shell=bash
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export KESTIL_DEPS_DIR="${KESTIL_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kestil-deps}"
BUILD_DIR="${KESTIL_BUILD_DIR:-$ROOT/build}"
JOBS=$(nproc)

# configure_and_build BUILD_DIR [extra cmake arguments...]
configure_and_build() {
  local dir=$1; shift
  mkdir -p "$dir"
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DKESTIL_DEPS_DIR="$KESTIL_DEPS_DIR" -DKESTIL_DEV_OVERRIDES=ON "$@" >"$dir/configure.log" 2>&1 \
    || { cat "$dir/configure.log"; return 1; }
  cmake --build "$dir" -j "$JOBS"
}

# run_in_keyring_session COMMAND...: a private D-Bus session with an unlocked secret service,
# so the real secure store works without a desktop. gnome-keyring makes and unlocks its "login"
# collection only when --unlock is given a non-empty password: KESTIL_KEYRING_PASSWORD keeps a
# lasting keyring in the usual data folder; without it the keyring is a throw-away one under a
# random password, in a scratch folder, so no keyring of the user is ever created or locked.
# The daemon claims its bus name a while after it returns: the command starts only once the
# service answers with "login" unlocked, as a client asking sooner would have the bus start a
# second daemon, one without the password, which prompts for a new keyring. The wait is bounded
# (KESTIL_KEYRING_WAIT_SECONDS, 60); past it, nothing runs.
run_in_keyring_session() {
  dbus-run-session -- bash -c '
    keyring_data=""
    password=${KESTIL_KEYRING_PASSWORD:-}
    if [ -z "$password" ]; then
      keyring_data=$(mktemp -d)
      password=$(head -c 24 /dev/urandom | base64)
    fi
    leave() {
      [ -z "$keyring_data" ] || rm -rf "$keyring_data"
      exit "$1"
    }
    if ! printf "%s" "$password" \
      | env ${keyring_data:+XDG_DATA_HOME="$keyring_data"} \
            gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null 2>&1; then
      echo "run_in_keyring_session: gnome-keyring-daemon did not start; $1 not run" >&2
      leave 1
    fi
    unset password KESTIL_KEYRING_PASSWORD
    call() { dbus-send --session --print-reply --reply-timeout=5000 "$@" 2>/dev/null; }
    # The service is asked only once its name has an owner: a call to a name without one would
    # start the second daemon.
    ready() {
      call --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
          string:org.freedesktop.secrets | grep -q "boolean true" \
        && call --dest=org.freedesktop.secrets /org/freedesktop/secrets/collection/login \
          org.freedesktop.DBus.Properties.Get string:org.freedesktop.Secret.Collection \
          string:Locked | grep -q "boolean false"
    }
    wait_seconds=${KESTIL_KEYRING_WAIT_SECONDS:-60}
    deadline=$((SECONDS + wait_seconds))
    until ready; do
      if [ "$SECONDS" -ge "$deadline" ]; then
        echo "run_in_keyring_session: the secret service did not answer on the session bus" \
          "with its \"login\" keyring unlocked within $wait_seconds s; $1 not run" >&2
        leave 1
      fi
      sleep 0.05
    done
    export KESTIL_PRIVATE_KEYRING=1  # tests may use this keyring
    rc=0
    "$@" || rc=$?
    leave "$rc"' keyring-session "$@"
}

# configure_and_build_win32 TREE NATIVE_TREE: the Windows program's own layer, cross-built with
# mingw-w64; its icon comes from the native tree, which must be built first.
configure_and_build_win32() {
  configure_and_build "$1" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DKESTIL_ICON_PNG="$2/runner/KestilHub-48.png"
}

# run_wine_tests TREE: runs the cross tree's ctest under wine, in a wine prefix of its own made
# in a temporary folder of that tree and removed afterwards (about 700 MiB), never ~/.wine. Needs
# a display (the tests' windows) of at least 1640 x 940: run it under xvfb-run.
run_wine_tests() (
  set -e
  tree=$(cd "$1" && pwd)
  WINEPREFIX=$(mktemp -d "$tree/wineprefix.XXXXXX")
  # No Mono or Gecko installer prompts, no debug channels.
  export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  trap 'wineserver -k 2>/dev/null; rm -rf "$WINEPREFIX"' EXIT
  # One server for the whole run: each test program then starts in a fraction of a second.
  wineserver -p
  start=$(date +%s%N)
  wineboot -i >"$WINEPREFIX/wineboot.log" 2>&1 || { cat "$WINEPREFIX/wineboot.log"; exit 1; }
  # Unmanaged windows: without a window manager on the display, wine would otherwise wait 2 s
  # for each closed window to be withdrawn.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
  echo "wine prefix made in $(( ($(date +%s%N) - start) / 1000000 )) ms"
  ctest --test-dir "$tree" --output-on-failure
)
