#!/usr/bin/env bash
# Builds a setup program from the real Tesmor image, runs it under Xvfb, types the installation
# folder, presses Install and answers the closing question with Yes; then checks the installed
# files, the two desktop entries and that the game was started in its folder.
source "$(dirname "$0")/lib.sh"
tesmor=$1
make_setup=$2

mkdir -p "$work/game/bin" "$work/game/datos" "$HOME/Desktop"
printf '#!/bin/sh\npwd >"%s/started"\n' "$work" >"$work/game/bin/juego"
head -c 20000 /dev/urandom >"$work/game/datos/nivel1.map"
printf 'Hola\n' >"$work/game/leeme.txt"
: >"$work/game/vacio"
setup=$work/setup_juego
"$make_setup" "$tesmor" "$setup" \
  'Titulo=Juego de prueba' $'Informacion=Un juego.\r\nSegunda linea.' 'RutaInicial=~/TGames/' \
  'NombrePrograma=Juego de prueba ahora?' 'ArchivoPrincipal=bin\juego' \
  'NombreAccesoDirecto=Juego de prueba.lnk' 'CarpetaMenuInicio=Juegos\Juego de prueba.lnk' \
  AccesoEscritorio AccesoMenuInicio PreguntarEjecutar \
  '\bin\juego:='"$work/game/bin/juego" '\datos\nivel1.map:='"$work/game/datos/nivel1.map" \
  '\leeme.txt:='"$work/game/leeme.txt" '\vacio:='"$work/game/vacio" || fail "make_setup failed"

start_xvfb
"$setup" >"$work/app.log" 2>&1 &
app_pid=$!
win=$(wait_window "Juego de prueba")
focus "$win"
screenshot tesmor_window
target="$HOME/Juegos/Mi juego"
# From the information memo: the two boxes, then the folder field.
xdotool key Tab Tab Tab
xdotool key ctrl+a
xdotool type --delay 20 "$target"
xdotool key Tab Tab space
box=$(wait_window "Instalacion completada") || { cat "$work/app.log"; fail "no closing message"; }
sleep 0.3
screenshot tesmor_done
focus "$box"
xdotool key Return
wait_gone "$app_pid" || fail "Tesmor did not end after the closing message"
app_pid=""

for f in bin/juego datos/nivel1.map leeme.txt vacio; do
  cmp -s "$work/game/$f" "$target/$f" || fail "$f differs or is missing"
done
[ -x "$target/bin/juego" ] || fail "the main file is not executable"
for _ in $(seq 1 50); do [ -e "$work/started" ] && break; sleep 0.1; done
[ "$(cat "$work/started" 2>/dev/null)" = "$target/bin" ] || fail "the game did not start in its folder"
desktop="$HOME/Desktop/Juego de prueba.desktop"
menu="$XDG_DATA_HOME/applications/Juegos/Juego de prueba.desktop"
for e in "$desktop" "$menu"; do
  [ -f "$e" ] || fail "missing $e"
  desktop-file-validate "$e" || fail "invalid $e"
  grep -qx "Exec=\"$target/bin/juego\"" "$e" || fail "Exec in $e: $(grep Exec "$e")"
done
echo "e2e tesmor_install: ok"
