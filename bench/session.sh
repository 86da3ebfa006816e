# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by the benchmarks that need a logged-in client: a private X screen with openbox, the soak
# server and the client logged in from its login dialog. Needs xvfb, openbox, xdotool and the peer
# benchmark's folder ($PEERBENCH).

# session_screen NAME FIRST_DISPLAY: a state folder /tmp/kovra-NAME.*, the X screen and openbox;
# everything started is ended when the script exits.
session_screen() {
    state=$(mktemp -d "/tmp/kovra-$1.XXXXXX")
    local n=$2
    while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
    export DISPLAY=:$n
    pids=()
    trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
    Xvfb "$DISPLAY" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 & pids+=($!)
}

# session_server ARGS...: the soak server (soak_server.py) with these arguments.
session_server() {
    python3 "$here/soak_server.py" --port-file "$state/port" --status-file "$state/status" "$@" \
        > "$state/server.log" 2>&1 & pids+=($!)
    for _ in $(seq 600); do [ -s "$state/port" ] && break; sleep 0.2; done
}

# session_login NICK COMMAND...: a fresh program folder, the client started by COMMAND (the
# client binary last) and logged in as NICK. Sets `client` (the client's process) and `launcher`.
session_login() {
    local nick=$1; shift
    mkdir -p "$state/home"; cp -r "$here/../data/." "$state/home/"
    printf '127.0.0.1;%s;Talkoria\n' "$(cat "$state/port")" > "$state/home/inis/server.txt"
    # KOVRA_BENCH_UNSAVED=1: the nick's profile keeps no password ("Kennwort speichern" unticked).
    if [ -n "${KOVRA_BENCH_UNSAVED:-}" ]; then
        printf '[Profil]\nNick0=%s\nKSav0=False\n' "$nick" > "$state/home/Users.ini"
    fi
    KOVRA_HOME="$state/home" XDG_CONFIG_HOME="$state/config" "$@" > "$state/client.log" 2>&1 &
    launcher=$!; pids+=($launcher)
    for _ in $(seq 300); do xdotool search --name '^Quelmo Kovra$' >/dev/null 2>&1 && break; sleep 0.2; done
    client=$(pgrep -n -f "^${*: -1}") # under a profiler the client is not the launched process
    sleep 1
    local w
    w=$(xdotool search --name '^Quelmo Kovra$' | head -1)
    xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus --sync "$w"
    sleep 0.3; xdotool type --delay 20 "$nick"; xdotool key Return; sleep 0.3
    xdotool type --delay 20 geheim; xdotool key Return
    for _ in $(seq 300); do grep -q logged_in "$state/status" && break; sleep 0.2; done
}
