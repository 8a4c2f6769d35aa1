#!/usr/bin/env bash
# A first start in a fresh home from an empty current folder (as under ./run.sh from the
# checkout): the program starts, saves its settings and ends, and writes nothing into the
# current folder; its data folders, the default documents and backup folders among them, lie
# below the home's XDG folders.
#
#   run_clean_start.sh QUORVELL WORKDIR
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 QUORVELL WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") work=$(realpath -m "$2")
. "$(dirname "$0")/e2e_common.sh"

fresh_home "$work"
mkdir "$work/cwd"
export QT_QPA_PLATFORM=offscreen QV_QUIT_AFTER_START=1
cd "$work/cwd"

timeout $cap "$quorvell" >"$work/quorvell.log" 2>&1 || fail "the start ended with $?: $(cat "$work/quorvell.log")"
left=$(ls -A "$work/cwd")
[ -z "$left" ] || fail "the start wrote into the current folder: $left"
[ -s "$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat" ] || fail "no settings were saved"
[ -d "$XDG_DOCUMENTS_DIR/Quorvell/Backup" ] || fail "the backup folder is not in the documents data folder"
echo "passed: nothing written into the current folder"
