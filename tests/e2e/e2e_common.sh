# Steps the whole-program tests share; sourced by them after `set -euo pipefail`.

e2e_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() {
  echo "FAILED: $*" >&2
  exit 1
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
# runs the calling script again inside it, with the same arguments.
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
