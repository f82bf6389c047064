#!/usr/bin/env bash
# The setup builder, driven offscreen, writes a game's setup program from the carried Tesmor
# image; the setup program runs under Xvfb, first refuses a target whose package folder is a link
# pointing outside, then installs the game: the files byte for byte, the two desktop entries
# valid, the game started in its folder. Before that the builder refuses a start-menu folder that
# the setup program would refuse ("Juegos\"), before its save dialog.
source "$(dirname "$0")/lib.sh"
builder_setup=$1

mkdir -p "$work/game/bin" "$work/game/datos" "$HOME/Desktop"
printf '#!/bin/sh\npwd >"%s/started"\n' "$work" >"$work/game/bin/juego"
chmod +x "$work/game/bin/juego"
head -c 30000 /dev/urandom >"$work/game/datos/nivel1.map"
printf 'Hola\n' >"$work/game/leeme.txt"
: >"$work/game/vacio"
setup=$work/setup_juego.exe
"$builder_setup" "$work/game" "$setup" || fail "the builder wrote no setup program"

start_xvfb
target="$HOME/Juegos/Mi juego"

# A folder of the package that exists inside the target as a link pointing outside: the run
# refuses it before writing anything, and the folder the link points to stays untouched.
mkdir -p "$target" "$work/outside"
printf 'ajeno\n' >"$work/outside/nivel1.map"
ln -s "$work/outside" "$target/datos"
outside_before=$(cd "$work/outside" && ls -lA --time-style=full-iso && cat nivel1.map)
"$setup" >"$work/app.log" 2>&1 &
app_pid=$!
win=$(wait_window "Juego de prueba")
focus "$win"
xdotool key Tab Tab Tab Tab Tab space
box=$(wait_window "$(basename "$setup")") || { cat "$work/app.log"; fail "no error box for the folder link"; }
sleep 0.3
screenshot builder_setup_link_refused
focus "$box"
xdotool key Return
python3 "$here/xclose.py" "$win"
wait_gone "$app_pid" || fail "the setup program did not end after the refused run"
app_pid=""
[ "$(ls -A "$target")" = "datos" ] || fail "the refused run wrote into the target: $(ls -A "$target")"
[ -L "$target/datos" ] || fail "the link was replaced"
[ "$(cd "$work/outside" && ls -lA --time-style=full-iso && cat nivel1.map)" = "$outside_before" ] \
  || fail "the folder behind the link changed"
[ -z "$(ls -A "$HOME/Desktop")" ] || fail "the refused run made a shortcut"
rm "$target/datos"
rmdir "$target"

"$setup" >"$work/app.log" 2>&1 &
app_pid=$!
win=$(wait_window "Juego de prueba")
focus "$win"
screenshot builder_setup_window
# From the information memo: the two boxes, the folder field, its button, then Install.
xdotool key Tab Tab Tab Tab Tab space
box=$(wait_window "Instalacion completada") || { cat "$work/app.log"; fail "no closing message"; }
sleep 0.3
focus "$box"
xdotool key Return
wait_gone "$app_pid" || fail "the setup program did not end after the closing message"
app_pid=""

for f in bin/juego datos/nivel1.map leeme.txt vacio; do
  cmp -s "$work/game/$f" "$target/$f" || fail "$f differs or is missing"
done
for _ in $(seq 1 50); do [ -e "$work/started" ] && break; sleep 0.1; done
[ "$(cat "$work/started" 2>/dev/null)" = "$target/bin" ] || fail "the game did not start in its folder"
for e in "$HOME/Desktop/Juego de prueba.desktop" "$XDG_DATA_HOME/applications/Juegos/Juego de prueba.desktop"; do
  [ -f "$e" ] || fail "missing $e"
  desktop-file-validate "$e" || fail "invalid $e"
  grep -qx "Exec=\"$target/bin/juego\"" "$e" || fail "Exec in $e: $(grep Exec "$e")"
done
echo "e2e builder_install: ok"
