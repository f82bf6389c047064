#!/usr/bin/env bash
# The real Kestrune under Xvfb, under faults: a tool folder under a folder named with "ł" chosen
# at the first start over a Windows-1252 Config.ini, kept over a restart; Exit on a read-only
# Config.ini still ends the program; a tool that prints without end keeps the program's memory
# flat, and closing the window ends the tool and the program; the log panel dragged to the bottom
# is still there after a restart.
source "$(dirname "$0")/lib.sh"
binary=$1

mkdir -p "$work/app" "$work/src"
cp "$binary" "$work/app/kestrune"
ini=$work/app/Config.ini
tools="$HOME/łukasz/herramientas"
mkdir -p "$tools"
for t in tqc tqi map fpg; do
  printf '#!/bin/sh\nexit 0\n' >"$tools/$t.exe"
  chmod +x "$tools/$t.exe"
done
# A first start's file: Windows-1252 (the key holds the byte F1), no tool folder yet.
printf '[config]\r\ntama\xf1o_panel_logs=140\r\n' >"$ini"

start_app() {
  (cd "$work/app" && exec ./kestrune) >>"$work/app.log" 2>&1 &
  app_pid=$!
}

# mem_kb PID: resident memory in kB.
mem_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

start_xvfb

# 1. The tool-folder notice, then the folder browser: the folder under "łukasz" is chosen.
start_app
notice=$(wait_window "^Kestrune$") || fail "no tool-folder notice"
focus "$notice"
xdotool key Return
browser=$(wait_window "Locate the directory") || fail "no folder browser"
sleep 1.5   # the dialog reads its folder first; typed keys before that can be lost
# Type the folder; Return takes the completion, enters the folder, then chooses it. A busy
# machine can drop typed keys, so the folder is typed again while the browser stays.
for attempt in 1 2 3; do
  xdotool search --onlyvisible --name "Locate the directory" >/dev/null 2>&1 || break
  focus "$browser"
  xdotool key ctrl+a
  xdotool type --delay 60 "$tools"
  sleep 1
  for _ in $(seq 1 6); do
    xdotool search --onlyvisible --name "Locate the directory" >/dev/null 2>&1 || break
    xdotool key Return
    sleep 0.8
  done
done
if xdotool search --onlyvisible --name "^Kestrune$" >/dev/null 2>&1; then
  screenshot safe_browser
  fail "the folder typed into the browser was not taken"
fi
main=$(wait_window "Kestrune v0.5 beta") || { screenshot safe_browser; fail "no main window after the browser"; }
sleep 1
screenshot safe_tool_folder_chosen
python3 "$here/xclose.py" "$main"
wait_gone "$app_pid" || fail "Kestrune did not end after the close box"
app_pid=""
grep -q "^ruta_tarqo=$tools/"$'\r'"\?$" "$ini" || fail "tool folder not stored: $(od -c "$ini" | head -20)"
grep -q $'^tama\xc3\xb1o_panel_logs=140\r$' "$ini" || fail "Config.ini not rewritten as UTF-8: $(od -c "$ini" | head -5)"

# 2. The restart reads the folder back: no notice.
start_app
main=$(wait_window "Kestrune v0.5 beta")
sleep 1.5
if xdotool search --onlyvisible --name "^Kestrune$" >/dev/null 2>&1; then
  screenshot safe_restart_notice
  fail "the tool-folder notice came again after the restart"
fi

# 3. Exit on a read-only Config.ini: the error, then the program ends.
chmod 444 "$ini"
before=$(md5sum <"$ini")
focus "$main"
xdotool key --window "$main" alt+F4
err=$(wait_window "^Kestrune$") || fail "no error box for the refused write-back"
screenshot safe_exit_read_only
focus "$err"
xdotool key Return
wait_gone "$app_pid" || fail "Exit did not end the program after the refused write-back"
app_pid=""
[ "$(md5sum <"$ini")" = "$before" ] || fail "the read-only Config.ini changed"
chmod 644 "$ini"

# 4. A compiler that prints without end: memory stays flat; the close box ends tool and program.
cat >"$tools/tqc.exe" <<EOF
#!/bin/sh
echo \$\$ >"$work/tqc.pid"
exec yes 'tqc: linea de salida sin fin, la escribe un juego que no para nunca de escribir'
EOF
chmod +x "$tools/tqc.exe"
prg=$work/src/sinfin.prg
printf 'program sinfin;\r\nbegin\r\nend\r\n' >"$prg"
start_app
main=$(wait_window "Kestrune v0.5 beta")
open_file "$main" "$prg"
sleep 0.5
xdotool key F10
peak=0
for _ in $(seq 1 30); do
  sleep 1
  kill -0 "$app_pid" 2>/dev/null || fail "Kestrune ended while the tool printed"
  kb=$(mem_kb "$app_pid")
  [ "$kb" -gt "$peak" ] && peak=$kb
  echo "rss_kb: $kb"
done
echo "peak_rss_mb: $((peak / 1024))"
[ -s "$work/tqc.pid" ] || fail "the compiler did not start"
screenshot safe_endless_tool
limit_mb=${E2E_MEMORY_LIMIT_MB:-400}
[ "$peak" -lt $((limit_mb * 1024)) ] || fail "resident memory reached $((peak / 1024)) MB"
python3 "$here/xclose.py" "$main"
wait_gone "$app_pid" || fail "Kestrune did not end while the tool printed"
app_pid=""
tqc_pid=$(cat "$work/tqc.pid")
sleep 0.5
! kill -0 "$tqc_pid" 2>/dev/null || { kill -9 "$tqc_pid"; fail "the compiler still ran after the close"; }

# 5. The splitter dragged to the bottom: the panel keeps its minimum, and after a close and a
# restart it is still there, with a splitter that drags it up again.
stored_panel() { grep -a $'^tama\xc3\xb1o_panel_logs=' "$ini" | tr -d '\r' | cut -d= -f2; }
# splitter_drag MAIN PANEL DY: grabs the splitter above a PANEL-pixel log panel and drags it DY.
splitter_drag() {
  local HEIGHT WIDTH X Y WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $((WIDTH / 2)) $((HEIGHT - $2 - 2))
  sleep 0.2
  xdotool mousedown 1
  local step=$(( $3 / 10 ))
  for _ in $(seq 1 10); do xdotool mousemove_relative -- 0 "$step"; sleep 0.05; done
  xdotool mouseup 1
  sleep 0.5
}
before_panel=$(stored_panel)
[ -n "$before_panel" ] || fail "no panel height stored: $(od -c "$ini" | head -5)"
start_app
main=$(wait_window "Kestrune v0.5 beta")
focus "$main"
splitter_drag "$main" "$before_panel" 600
screenshot safe_splitter_at_bottom
python3 "$here/xclose.py" "$main"
wait_gone "$app_pid" || fail "Kestrune did not end after the close box"
app_pid=""
least=$(stored_panel)
[ "$least" -gt 20 ] && [ "$least" -lt "$before_panel" ] || fail "panel stored as $least after the drag down (was $before_panel)"
start_app
main=$(wait_window "Kestrune v0.5 beta")
focus "$main"
sleep 0.5
screenshot safe_splitter_restarted
splitter_drag "$main" "$least" -80
python3 "$here/xclose.py" "$main"
wait_gone "$app_pid" || fail "Kestrune did not end after the close box"
app_pid=""
[ "$(stored_panel)" = $((least + 80)) ] || fail "the splitter did not drag the panel up after the restart: $(stored_panel), minimum $least"
echo "e2e kestrune_safe: ok"
