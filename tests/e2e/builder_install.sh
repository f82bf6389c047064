#!/usr/bin/env bash
# The setup builder, driven offscreen, writes a game's setup program from the carried Tesmor
# image; the setup program runs under Xvfb and installs the game: the files byte for byte, the
# two desktop entries valid, the game started in its folder. Before that the builder refuses a
# start-menu folder that the setup program would refuse ("Juegos\"), before its save dialog.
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

target="$HOME/Juegos/Mi juego"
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
