#!/usr/bin/env bash
# The real Kestrune under Xvfb: a file open in the editor is rewritten by another program; a key
# typed and Ctrl+G bring up the question; No (Escape) keeps the other program's text, and a second
# Ctrl+G answered Yes (Return) writes the editor's.
source "$(dirname "$0")/lib.sh"
binary=$1

mkdir -p "$work/app" "$work/src" "$work/tools"
cp "$binary" "$work/app/kestrune"
for t in tqc tqi map fpg; do
  printf '#!/bin/sh\nexit 0\n' >"$work/tools/$t.exe"
  chmod +x "$work/tools/$t.exe"
done
printf '[config]\r\nruta_tarqo=%s/\r\n' "$work/tools" >"$work/app/Config.ini"
prg=$work/src/a.prg
printf 'program a;\r\nbegin\r\nend\r\n' >"$prg"
printf '// otro programa\r\nprogram a;\r\nbegin\r\nend\r\n' >"$work/other.prg"
printf 'Zprogram a;\r\nbegin\r\nend\r\n' >"$work/edited.prg"

# question: waits for the changed-on-disk question and prints its window id.
question() {
  local id
  id=$(wait_window "^Kestrune$") || { screenshot changed_no_question; fail "no question after Ctrl+G"; }
  echo "$id"
}

start_xvfb
start_kestrune "$work/app"
open_file "$main" "$prg"
sleep 0.5
cp "$work/other.prg" "$prg"
xdotool type --delay 30 "Z"
xdotool key ctrl+g
box=$(question)
sleep 0.5
screenshot changed_question
focus "$box"
xdotool key Escape
sleep 0.5
cmp -s "$work/other.prg" "$prg" || fail "No wrote the file: $(od -c "$prg" | head -3)"

focus "$main"
xdotool key ctrl+g
box=$(question)
focus "$box"
xdotool key Return
sleep 0.5
cmp -s "$work/edited.prg" "$prg" || fail "Yes did not write the editor's text: $(od -c "$prg" | head -3)"
screenshot changed_saved

python3 "$here/xclose.py" "$main"
wait_gone "$app_pid" || fail "Kestrune did not end after the close box"
app_pid=""
echo "e2e kestrune_changed: ok"
