# Steps the whole-program tests share; sourced by them after `set -euo pipefail`.

e2e_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() {
  echo "FAILED: $*" >&2
  [ -z "${QV_E2E_REMOVE_WORKDIR:-}" ] || echo "(the run's files are kept in $work)" >&2
  exit 1
}

# The cap on every wait for an event (the window, its first paint, a save): only a guard
# against a hang, far beyond what a loaded machine under the sanitizers needs.
cap=240

# When $work lies in a temporary folder (a build below /tmp), the run works in a folder below
# the account's home instead, which the calling script removes when the run passes
# (QV_E2E_REMOVE_WORKDIR); skips the test when the home folder is temporary too.
in_temporary_folder() {
  local folder
  for folder in /tmp /var/tmp "${TMPDIR:-/tmp}" "${XDG_CACHE_HOME:-$HOME/.cache}"; do
    case "$1/" in "$(realpath -m "$folder")"/*) return 0 ;; esac
  done
  return 1
}
work_outside_temporary_folders() {
  in_temporary_folder "$work" || return 0
  local account_home
  account_home=$(getent passwd "$(id -u)" | cut -d: -f6)
  if [ -z "$account_home" ] || in_temporary_folder "$(realpath -m "$account_home")"; then
    echo "skipped: WORKDIR $work and the home folder lie in temporary folders"
    exit 77
  fi
  work=$(mktemp -d "$account_home/qvtest-e2e-XXXXXX")
  export QV_E2E_REMOVE_WORKDIR=1
}

# Waits (at most $1 seconds, polling every 0.2 s) until the command after it succeeds.
wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 5))
  while ! "$@" 2>/dev/null; do
    tries=$((tries - 1))
    [ $tries -gt 0 ] || return 1
    sleep 0.2
  done
}

# The same by the clock, for commands that take seconds themselves: at most $1 seconds in all.
wait_seconds() {
  local end=$((SECONDS + $1))
  shift
  while ! "$@" 2>/dev/null; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}

# Skips the test (status 77) unless every tool named is installed.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed (scripts/setup.sh --tests installs the test tools)"
      exit 77
    fi
  done
}

# The first call starts a virtual display of its own (a free display number, 1280 x 1024) and
# runs the calling script again inside it, with the arguments given.
run_in_virtual_display() {
  if [ -z "${QV_E2E_DISPLAY_STARTED:-}" ]; then
    export QV_E2E_DISPLAY_STARTED=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
  fi
}

# A fresh private home below the folder $1: settings, data, documents, runtime folder and
# temporary files all below it (the user's own are never touched), only the project's fonts,
# and no start-up shortcut or session manager.
fresh_home() {
  rm -rf "$1"
  mkdir -p "$1"/home/{config,data,etc,runtime,tmp,docs}
  chmod 700 "$1"/home/runtime
  export HOME=$1/home
  export XDG_CONFIG_HOME=$HOME/config XDG_DATA_HOME=$HOME/data XDG_CONFIG_DIRS=$HOME/etc
  export XDG_RUNTIME_DIR=$HOME/runtime TMPDIR=$HOME/tmp XDG_DOCUMENTS_DIR=$HOME/docs
  export FONTCONFIG_FILE=$e2e_here/../fontconfig/fonts.conf
  unset QV_QUIT_AFTER_START SESSION_MANAGER
}

# Starts the program on $doc with its output in the log $1 and waits for its main window (its X
# class is the program's name), whose id goes to wid and whose process to pid; the program is
# ended when the script ends.
start_program() {
  "$quorvell" "$doc" >"$1" 2>&1 &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
  wid=$(timeout $cap xdotool search --sync --onlyvisible --class '^Quorvell$' | head -n 1) ||
    fail "no Quorvell window appeared within $cap s; $(cat "$1")"
}
