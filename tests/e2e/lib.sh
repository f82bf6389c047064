# Shared steps of the end-to-end scripts: a private Xvfb, window look-ups, a work folder.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d /tmp/kestrune-e2e.XXXXXX)
export XDG_RUNTIME_DIR=$work/runtime
export XDG_CONFIG_HOME=$work/config
export XDG_DATA_HOME=$work/data
export HOME=$work/home
mkdir -p "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
app_pid=""
xvfb_pid=""

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "${KEEP_E2E:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {
  local fifo=$work/displayfd
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  local num
  read -r -t 20 num <"$fifo"
  export DISPLAY=":$num"
}

# wait_window NAME: prints the id of the first visible window whose name matches, waiting up to
# 30 s (a start on a machine busy with other tests can be slow).
wait_window() {
  local id=""
  for _ in $(seq 1 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "window '$1' did not appear" >&2
  return 1
}

# wait_gone PID: waits up to 20 s for a process to end.
wait_gone() {
  for _ in $(seq 1 200); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  echo "process $1 did not end" >&2
  return 1
}

focus() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  sleep 0.3
}

# start_kestrune DIR: starts DIR/kestrune in DIR, its output appended to DIR.log; sets app_pid
# and main (the main window's id) and focuses that window.
start_kestrune() {
  (cd "$1" && exec ./kestrune) >>"$1.log" 2>&1 &
  app_pid=$!
  main=$(wait_window "Kestrune v0.5 beta")
  focus "$main"
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

screenshot() {
  local out=${E2E_SHOTS:-$work}/$1.png
  mkdir -p "$(dirname "$out")"
  import -window root "$out" 2>/dev/null && echo "screenshot: $out"
}

# open_file MAIN PATH: opens a file through the open dialog (Ctrl+A) and waits for the dialog to go.
open_file() {
  focus "$1"
  xdotool key --window "$1" ctrl+a
  local dlg
  dlg=$(wait_window "Abrir proyecto")
  focus "$dlg"
  xdotool type --delay 20 "$2"
  xdotool key Return
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name "Abrir proyecto" >/dev/null 2>&1 || break
    sleep 0.1
  done
  focus "$1"
}
