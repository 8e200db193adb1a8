#!/usr/bin/env bash
# `make run`: starts the local service (build/devservice) unless one answers on its ports or
# MIRVO_SERVICE=external, points the install tree's data/web_srv.ini at it and starts Mirvo as
# demo account ACCOUNT (1 or 2), each account with a home folder of its own. MIRVO_OFFER_UPDATE=1
# has the service it starts offer the build's update (0 or unset: none).
# Usage: run-client.sh BUILD_DIR ACCOUNT
set -euo pipefail

build=$(cd "$1" && pwd)
account=${2:-1}
ports=${DEVSERVICE_PORTS:-18640,18641,18642}
IFS=, read -r lc_port rpc_port http_port _ <<<"$ports"
# The HTTP side (pictures, files, avatars) names its port in the addresses it hands out, so a
# fixed one keeps them valid from run to run.
http_port=${http_port:-18642}
meeting_port=${DEVSERVICE_MEETING_PORT:-18643}
voip_port=${DEVSERVICE_VOIP_PORT:-18644}
relay_port=${DEVSERVICE_RELAY_PORT:-18645}
rtmp_port=${DEVSERVICE_RTMP_PORT:-18646}
ftp_port=${DEVSERVICE_FTP_PORT:-18647}
service_dir="$build/devservice"
dist="$build/dist"

if [[ ! -x "$dist/bin/Mirvo" ]]; then
  echo "run: the host program is not part of this build yet"; exit 1
fi
if [[ ! "$account" =~ ^[12]$ ]]; then
  echo "run: ACCOUNT is 1 or 2"; exit 2
fi
# Only 1 offers the build's update: a set-but-off value (0, empty) must not start the offer.
offer_update=()
case "${MIRVO_OFFER_UPDATE:-}" in
  1) offer_update=(--offer-update "$service_dir/update") ;;
  0 | "") ;;
  *) echo "run: MIRVO_OFFER_UPDATE is 1 (offer the build's update) or 0 (got \"$MIRVO_OFFER_UPDATE\")"; exit 2 ;;
esac
if [[ ! "$lc_port" =~ ^[0-9]+$ || ! "$rpc_port" =~ ^[0-9]+$ || ! "$http_port" =~ ^[0-9]+$ ||
      "$lc_port" == "$rpc_port" || "$http_port" == "$lc_port" || "$http_port" == "$rpc_port" ]]; then
  echo "run: DEVSERVICE_PORTS is different port numbers, \"LC,RPC[,HTTP]\" (got \"$ports\")"; exit 2
fi

answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# The service's log since `from` (a byte offset) names a port it could not take: say which
# variable chooses another one.
name_taken_port() {
  local from=$1 log=$2 pair port variable
  for pair in "$lc_port:DEVSERVICE_PORTS (its first)" "$rpc_port:DEVSERVICE_PORTS (its second)" \
              "$http_port:DEVSERVICE_PORTS (its third)" "$meeting_port:DEVSERVICE_MEETING_PORT" \
              "$voip_port:DEVSERVICE_VOIP_PORT" "$relay_port:DEVSERVICE_RELAY_PORT" "$rtmp_port:DEVSERVICE_RTMP_PORT" \
              "$ftp_port:DEVSERVICE_FTP_PORT"; do
    port=${pair%%:*} variable=${pair#*:}
    [[ "$port" != 0 ]] || continue
    if tail -c "+$((from + 1))" "$log" | grep -q -E "[^0-9]$port([^0-9]|\$)"; then
      echo "run: port $port is taken or refused; $variable chooses another"
    fi
  done
}

# The service did not come up: it is ended if it still runs, and its pid file goes with it.
service_failed() {
  local pid
  pid=$(cat "$service_dir/devservice.pid" 2>/dev/null || true)
  [[ -z "$pid" ]] || kill "$pid" 2>/dev/null || true
  rm -f "$service_dir/devservice.pid"
  name_taken_port "$log_start" "$service_dir/devservice.log"
  echo "run: $1; see $service_dir/devservice.log"
  exit 1
}

if [[ "${MIRVO_SERVICE:-}" == "external" ]]; then
  echo "run: MIRVO_SERVICE=external: data/web_srv.ini is left as it is"
else
  if answers "$lc_port" && answers "$rpc_port"; then
    echo "run: a service answers on 127.0.0.1:$lc_port and :$rpc_port; using it"
    answers "$http_port" || echo "run: nothing answers on its HTTP port $http_port: pictures, files and avatars will not travel"
  else
    echo "run: starting the local service on 127.0.0.1:$lc_port (long connection), :$rpc_port (RPC) and :$http_port (HTTP)"
    echo "run: it is for trying the client and for tests, never a production service"
    mkdir -p "$service_dir"
    log_start=$(stat -c %s "$service_dir/devservice.log" 2>/dev/null || echo 0)
    "$service_dir/bin/mirvo-devservice" --data "$service_dir/data" --seed --lc-port "$lc_port" --rpc-port "$rpc_port" \
      --http-port "$http_port" --keys "$dist/data/service_keys.ini" \
      --meeting-port "$meeting_port" --web-srv "$dist/data/web_srv.ini" --voip-port "$voip_port" --relay-port "$relay_port" --rtmp-port "$rtmp_port" \
      --ftp-port "$ftp_port" "${offer_update[@]}" \
      2>>"$service_dir/devservice.log" &
    echo $! > "$service_dir/devservice.pid"
    for _ in $(seq 100); do
      answers "$lc_port" && answers "$rpc_port" && answers "$http_port" && break
      kill -0 "$(cat "$service_dir/devservice.pid")" 2>/dev/null || service_failed "the local service ended"
      sleep 0.1
    done
    if ! answers "$lc_port" || ! answers "$rpc_port" || ! answers "$http_port"; then
      service_failed "the local service did not answer within 10 seconds"
    fi
    echo "run: the demo accounts and their passwords are listed in $service_dir/demo-accounts.txt"
    echo "run: \`make stop-service\` ends the service"
  fi
  web_srv="$dist/data/web_srv.ini"
  # The service names its servers in the file when it starts (meeting, SIP registrar, relay,
  # camera directory, screen share): every line but the section and the four written here is kept.
  service_lines=$(grep -s -v -e '^\[client_data_config\]' -e '^lgs_addr=' -e '^lgs_port=' -e '^im_addr=' \
    -e '^im_port=' "$web_srv" || true)
  printf '[client_data_config]\nlgs_addr=127.0.0.1\nlgs_port=%s\nim_addr=127.0.0.1\nim_port=%s\n' \
    "$rpc_port" "$lc_port" > "$web_srv"
  [[ -z "$service_lines" ]] || printf '%s\n' "$service_lines" >> "$web_srv"
fi

# Each demo account keeps its per-user data in a home of its own under build/devservice.
home="$service_dir/home-$account"
mkdir -p "$home"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
demo_login="$service_dir/bin/mirvo-demo-login"
list="$service_dir/demo-accounts.txt"
if [[ "${MIRVO_SERVICE:-}" != "external" && -x "$demo_login" && -r "$list" ]]; then
  line=$(grep -v '^#' "$list" | sed -n "${account}p")
  if [[ -n "$line" ]]; then
    read -r name _ user _ <<<"$line"
    "$demo_login" "$dist" "$name" "$user" >/dev/null || echo "run: the demo account could not be offered"
  fi
fi

# A machine without a sound device (no ALSA card, no PulseAudio server) gets the silent null
# device: a call then still sends and takes its media, where no device at all would send
# nothing and the peer would end the call as lost.
pulse_socket="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/pulse/native"
if [[ -z "${QEL_SOUND:-}" && -z "${PULSE_SERVER:-}" && ! -S "$pulse_socket" ]] &&
   ! grep -qs '^ *[0-9]' /proc/asound/cards; then
  echo "run: no sound device on this machine: calls use the silent null device (QEL_SOUND=null)"
  export QEL_SOUND=null
fi

# The browser engine's sandbox cannot run as root: only then it runs without it, and says so.
if [[ "$(id -u)" -eq 0 ]]; then
  echo "run: running as root, so the browser engine runs without its sandbox (QTWEBENGINE_DISABLE_SANDBOX=1)"
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
cd "$dist/bin" && exec ./Mirvo
