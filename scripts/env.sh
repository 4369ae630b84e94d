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
        -DKESTIL_DEPS_DIR="$KESTIL_DEPS_DIR" "$@" >"$dir/configure.log" 2>&1 \
    || { cat "$dir/configure.log"; return 1; }
  cmake --build "$dir" -j "$JOBS"
}

# run_in_keyring_session COMMAND...: a private D-Bus session with an unlocked secret service,
# so the real secure store works without a desktop.
run_in_keyring_session() {
  dbus-run-session -- bash -c '
    printf "" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null 2>&1 \
      || echo "warning: gnome-keyring-daemon did not start" >&2
    exec "$@"' keyring-session "$@"
}
