#!/usr/bin/env bash
# Runs a program on a private Xvfb of its own: private_x_server.sh [--tcp] SCREEN PROGRAM [ARGUMENTS...]
# (SCREEN as Xvfb's "-screen 0" takes it, 800x600x24). With --tcp the program reaches the server
# over TCP on 127.0.0.1, as a display forwarded over ssh is reached: the server cannot tell the
# client's user, so it refuses to attach the client's private shared memory. `xvfb-run -a` picks the first display
# number without a lock file and gives up when that server fails, so two tests started at the same
# moment can probe the same number and one of them fails. Here the server itself takes the lock
# (atomically); a number taken meanwhile makes it exit, and the next number is tried.
set -u
listen=(-nolisten tcp)
address=""
if [ "${1:-}" = "--tcp" ]; then
    listen=(-listen tcp)
    address=127.0.0.1
    shift
fi
screen=$1
shift
# Without the X server the test cannot run at all: it is skipped (ctest's SKIP_RETURN_CODE 77).
for tool in Xvfb xauth; do
    if ! command -v "$tool" >/dev/null; then
        echo "private_x_server: skipped: $tool is not installed (scripts/install-deps.sh installs it)" >&2
        exit 77
    fi
done
folder=$(mktemp -d "${TMPDIR:-/tmp}/qel-xvfb-XXXXXX") || exit 1
server=0
finish() {
    [ "$server" -gt 0 ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$folder"
}
trap finish EXIT
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
display=""
number=$((100 + RANDOM % 800))
for _ in $(seq 20); do
    number=$((number + 1))
    [ -e "/tmp/.X$number-lock" ] && continue
    rm -f "$folder/auth" "$folder/ready"
    touch "$folder/auth"
    xauth -q -f "$folder/auth" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie"
    # -noreset: a server resets when its last client leaves, and a program that closes its only
    # display and opens another meanwhile is refused while the reset runs.
    Xvfb ":$number" -displayfd 3 -screen 0 "$screen" "${listen[@]}" -noreset -auth "$folder/auth" \
        3>"$folder/ready" 2>"$folder/server.log" &
    server=$!
    # -displayfd writes the number once the server accepts clients; a server that lost the
    # number to another one exits instead.
    for _ in $(seq 200); do
        grep -q '^[0-9]' "$folder/ready" 2>/dev/null && break
        kill -0 "$server" 2>/dev/null || break
        sleep 0.05
    done
    if grep -q '^[0-9]' "$folder/ready" 2>/dev/null; then
        display=$number
        break
    fi
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=0
done
if [ -z "$display" ]; then
    echo "private_x_server: no Xvfb could be started:" >&2
    cat "$folder/server.log" >&2
    exit 1
fi
DISPLAY="$address:$display" XAUTHORITY="$folder/auth" "$@"
