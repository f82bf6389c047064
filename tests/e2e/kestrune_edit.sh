#!/usr/bin/env bash
# Starts the real Kestrune under Xvfb, opens a .prg through the open dialog, types, saves with
# Ctrl+G, jumps with Ctrl+Shift+B from a "(" to its ")" in the coloured text, sets, uses and
# clears a bookmark, compiles and runs it with F10 through fake tools, then compiles again with a
# compiler that reports an error line, and closes the main window with its close box; then checks
# the file and Config.ini. A second session types, undoes, redoes and saves another file.
source "$(dirname "$0")/lib.sh"
binary=$1

mkdir -p "$work/app" "$work/src" "$work/tools"
cp "$binary" "$work/app/kestrune"
# fake_tool NAME [EXIT [OUTPUT]]: a tool that records its arguments, one a line, in NAME.exe.args.
fake_tool() {
  local out=${3:-$1 ok}
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"$0.args"\nprintf "%%s\\r\\n" %s\nexit %s\n' \
    "'$out'" "${2:-0}" >"$work/tools/$1.exe"
  chmod +x "$work/tools/$1.exe"
}
for t in tqc tqi map fpg; do fake_tool "$t"; done
printf '[config]\r\nruta_tarqo=%s/\r\n' "$work/tools" >"$work/app/Config.ini"
prg=$work/src/demo.prg
{
  printf 'program demo;\r\nbegin\r\n'
  printf 'f(a, (b + c)) /* ) */;\r\n'
  for i in $(seq 4 118); do printf '    // linea %d\r\n' "$i"; done
  printf 'end\r\n'
} >"$prg"
# The jump puts X before the ")" that matches the first "("; the bookmark brings the caret back
# for B; once cleared, Ctrl+1 stays at the end, where E goes.
{ printf '// typed\r\n'; sed -e 's|^f(a, (b + c)) /\* ) \*/;|Bf(a, (b + c)X) /* ) */;|' -e 's|^end\r$|endE\r|' "$prg"; } \
  >"$work/expected.prg"

# wait_file PATH: waits up to 15 s for a file to appear.
wait_file() {
  for _ in $(seq 1 150); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

start_xvfb
start_kestrune "$work/app"

open_file "$main" "$prg"
sleep 0.5
xdotool type --delay 30 "// typed"
xdotool key Return
sleep 0.3
xdotool key ctrl+g
sleep 0.5
xdotool windowmove "$main" 0 0; xdotool windowsize "$main" 1200 860; sleep 0.5
screenshot kestrune_main

xdotool key ctrl+Home Down Down Down Home Right
xdotool key ctrl+shift+b
xdotool type "X"
xdotool key ctrl+shift+1 ctrl+End ctrl+1
xdotool type "B"
sleep 0.3
screenshot kestrune_bookmark
xdotool key ctrl+shift+1 ctrl+End ctrl+1
xdotool type "E"
sleep 0.3
xdotool key ctrl+g
sleep 0.5

# F10 on the saved file: the compiler gets the source, the interpreter the .dcb beside it.
xdotool key F10
wait_file "$work/tools/tqi.exe.args" || fail "F10 did not run the interpreter"
[ "$(cat "$work/tools/tqc.exe.args")" = "$prg" ] || fail "tqc.exe got: $(cat "$work/tools/tqc.exe.args")"
[ "$(cat "$work/tools/tqi.exe.args")" = "${prg%prg}dcb" ] || fail "tqi.exe got: $(cat "$work/tools/tqi.exe.args")"
sleep 0.5
screenshot kestrune_f10_logs

# A compiler that reports an error at line 90 and exits with 2: no interpreter, the editor moves.
fake_tool tqc 2 'Error en linea 90: se esperaba ;'
rm -f "$work/tools/tqc.exe.args" "$work/tools/tqi.exe.args"
xdotool key F10
wait_file "$work/tools/tqc.exe.args" || fail "the second F10 did not run the compiler"
sleep 1
[ ! -e "$work/tools/tqi.exe.args" ] || fail "the interpreter ran after a compile error"
kill -0 "$app_pid" 2>/dev/null || fail "Kestrune ended during the compile"
screenshot kestrune_f10_error

python3 "$here/xclose.py" "$main"
wait_gone "$app_pid" || fail "Kestrune did not end after the close box"
app_pid=""

cmp -s "$work/expected.prg" "$prg" || fail "file holds: $(od -c "$prg" | head -5)"
grep -q $'\r$' "$prg" || fail "line ends are not CR LF"
ini=$work/app/Config.ini
[ -f "$ini" ] || fail "no Config.ini written"
grep -q "^reciente1=$prg"$'\r'"\?$" "$ini" || fail "Config.ini lacks the recent entry: $(cat "$ini")"
grep -q '^r=1' "$ini" || fail "Config.ini lacks r=1"
# Undo and redo with the caret on a line that has trailing blanks and was never edited, in a
# session of its own: the typed "Z" comes back and that line is saved as it was.
mkdir -p "$work/app_undo"
cp "$binary" "$work/app_undo/kestrune"
printf '[config]\r\nruta_tarqo=%s/\r\n' "$work/tools" >"$work/app_undo/Config.ini"
undo_prg=$work/src/undo.prg
printf 'l1\r\nl2\r\n  y = 1;  \r\nl4\r\n' >"$undo_prg"
start_kestrune "$work/app_undo"
open_file "$main" "$undo_prg"
sleep 0.5
xdotool key ctrl+Home End
xdotool type "Z"
xdotool key Down Down
sleep 0.2
xdotool key ctrl+z
sleep 0.2
xdotool key ctrl+r
sleep 0.2
xdotool key ctrl+g
sleep 0.5
screenshot kestrune_undo_redo
python3 "$here/xclose.py" "$main"
wait_gone "$app_pid" || fail "Kestrune did not end after the close box"
app_pid=""
[ "$(od -An -c "$undo_prg")" = "$(printf 'l1Z\r\nl2\r\n  y = 1;  \r\nl4\r\n' | od -An -c)" ] \
  || fail "undo.prg holds: $(od -c "$undo_prg")"

echo "e2e kestrune_edit: ok"
