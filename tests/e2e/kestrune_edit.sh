#!/usr/bin/env bash
# Starts the real Kestrune under Xvfb, opens a .prg through the open dialog, types, saves with
# Ctrl+G and closes the main window with its close box; then checks the file and Config.ini.
source "$(dirname "$0")/lib.sh"
binary=$1

mkdir -p "$work/app" "$work/src" "$work/tools"
cp "$binary" "$work/app/kestrune"
for t in tqc tqi map fpg; do
  printf '#!/bin/sh\necho "%s $*"\nexit 0\n' "$t" >"$work/tools/$t.exe"
  chmod +x "$work/tools/$t.exe"
done
printf '[config]\r\nruta_tarqo=%s/\r\n' "$work/tools" >"$work/app/Config.ini"
prg=$work/src/demo.prg
printf 'program demo;\r\nbegin\r\nend\r\n' >"$prg"

start_xvfb
(cd "$work/app" && exec ./kestrune) >"$work/app.log" 2>&1 &
app_pid=$!
main=$(wait_window "Kestrune v0.5 beta")
focus "$main"

xdotool key --window "$main" ctrl+a
dlg=$(wait_window "Abrir proyecto")
focus "$dlg"
xdotool type --delay 20 "$prg"
xdotool key Return
for _ in $(seq 1 50); do
  xdotool search --onlyvisible --name "Abrir proyecto" >/dev/null 2>&1 || break
  sleep 0.1
done
focus "$main"
sleep 0.5
xdotool type --delay 30 "// typed"
xdotool key Return
sleep 0.3
xdotool key ctrl+g
sleep 0.5
xdotool windowsize "$main" 1200 860; sleep 0.5
screenshot kestrune_main

python3 "$here/xclose.py" "$main"
wait_gone "$app_pid" || fail "Kestrune did not end after the close box"
app_pid=""

expected=$(printf '// typed\r\nprogram demo;\r\nbegin\r\nend\r\n')
actual=$(cat "$prg")
[ "$actual" = "$expected" ] || fail "file holds: $(od -c "$prg" | head -5)"
grep -q $'\r$' "$prg" || fail "line ends are not CR LF"
ini=$work/app/Config.ini
[ -f "$ini" ] || fail "no Config.ini written"
grep -q "^reciente1=$prg"$'\r'"\?$" "$ini" || fail "Config.ini lacks the recent entry: $(cat "$ini")"
grep -q '^r=1' "$ini" || fail "Config.ini lacks r=1"
echo "e2e kestrune_edit: ok"
