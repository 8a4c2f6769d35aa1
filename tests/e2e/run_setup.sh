#!/usr/bin/env bash
# The built setup program under a virtual X display in a home of its own: Next through the
# wizard with every default but the launch at the end, the installed program starts with a
# document, its menu entry is valid, and its uninstall (-ui) removes every file the install log
# names and nothing else.
#
#   run_setup.sh SETUP WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run or xdotool missing).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 SETUP WORKDIR" >&2
  exit 64
fi
setup=$(realpath "$1") work=$(realpath -m "$2")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool desktop-file-validate
work_outside_temporary_folders
run_in_virtual_display "$1" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb QV_ALSA_DEVICE=null
cd "$work"

"$setup" >"$work/setup.log" 2>&1 &
setup_pid=$!
trap 'kill "$setup_pid" 2>/dev/null || true' EXIT
wizard=$(timeout $cap xdotool search --sync --onlyvisible --name '^Quorvell Word Processor - Setup$' | head -n 1) ||
  fail "no setup window appeared: $(cat "$work/setup.log")"
dest=$XDG_DATA_HOME/Programs/Quorvell
press() {
  xdotool windowfocus --sync "$wizard" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
  sleep 0.5
}
# Welcome, License, destination, components, ready: Next each time; then the installation.
for _ in 1 2 3 4 5; do press alt+n; done
# Next is disabled while the files are installed; once the associations page shows, Next runs
# the associations and writes the menu entry.
menu_entry_written() {
  press alt+n
  test -f "$XDG_DATA_HOME/applications/quorvell.desktop"
}
wait_for $cap menu_entry_written || fail "the installation did not end on the finish page: $(cat "$work/setup.log")"
press alt+l
press alt+f
wait_for $cap sh -c "! kill -0 $setup_pid" || fail "the setup did not end"
trap - EXIT

log=$dest/Install.log
[ -s "$log" ] || fail "no install log"
grep -q "^File Copy: $dest/Quorvell"$'\r'"\$" "$log" || fail "the program is not in the install log"
desktop-file-validate "$XDG_DATA_HOME/applications/quorvell.desktop" || fail "the menu entry is not valid"
grep -q '^\*[0-9A-F]\{16\}'$'\r''$' "$XDG_DATA_HOME/Quorvell/Update.log" || fail "no update log section"

# The installed program opens a document.
doc=$work/letter.rtf
printf '%s\n' '{\rtf1\ansi\deff0{\fonttbl{\f0 Liberation Serif;}}\f0 Installed.\par}' >"$doc"
quorvell=$dest/Quorvell
start_program "$work/quorvell.log"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key --clearmodifiers x
wait_for $cap sh -c "! kill -0 $pid" || fail "the program did not end"
# The document it opened is in its recent documents.
grep -rqs "letter.rtf" "$XDG_CONFIG_HOME/Quorvell" "$XDG_DATA_HOME/recently-used.xbel" || fail "the document was not opened"

# Uninstalling: Yes to the question, OK to the report.
touch "$work/keep.txt"
cp "$log" "$work/install-log-copy"
"$quorvell" -ui >"$work/uninstall.log" 2>&1 &
ui_pid=$!
for step in alt+y Return; do
  box=$(timeout $cap xdotool search --sync --onlyvisible --class '^Quorvell$' | head -n 1) || fail "no uninstall question"
  sleep 1
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key --clearmodifiers "$step"
  sleep 1
done
wait_for $cap sh -c "! kill -0 $ui_pid" || fail "the uninstall did not end"
while IFS= read -r line; do
  line=${line%$'\r'}
  case "$line" in
    "File Copy: "*) [ ! -e "${line#File Copy: }" ] || fail "left behind: ${line#File Copy: }" ;;
  esac
done < <(cat "$work/install-log-copy" 2>/dev/null || true)
[ ! -e "$dest" ] || fail "the program folder is still there: $(ls -R "$dest")"
[ -e "$work/keep.txt" ] || fail "the uninstall removed a file of the user"
[ -e "$doc" ] || fail "the uninstall removed the document"
[ -z "${QV_E2E_REMOVE_WORKDIR:-}" ] || rm -rf "$work"
echo "passed"
