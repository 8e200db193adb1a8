#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the test peers need.
# Idempotent: does nothing when every package is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache mold pkg-config
  libssl-dev libsqlite3-dev zlib1g-dev libminizip-dev
  libprotobuf-dev protobuf-compiler libthrift-dev thrift-compiler
  libboost-dev libboost-filesystem-dev rapidjson-dev libtinyxml-dev libjsoncpp-dev
  libcurl4-openssl-dev libmstch-dev qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev fonts-wqy-microhei
  adwaita-icon-theme
  libfontconfig-dev
  qt6-webengine-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  sqlcipher libsqlcipher-dev sqlite3 unicode-data xvfb xauth xclip xdotool libxcb1-dev
  xdg-utils file dbus-bin
  libcpp-httplib-dev nginx libnginx-mod-rtmp openssl
  libkainjow-mustache-dev
  libasound2-dev libpulse-dev pulseaudio pulseaudio-utils
  libx11-dev libxss-dev libxext-dev libxfixes-dev
  python3 python3-cryptography libcups2-dev
  libnss-wrapper
  sip-tester kamailio coturn
  libopenh264-dev libavcodec-dev libswscale-dev libopus-dev ffmpeg
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav
  fonts-noto-color-emoji
  p7zip python3-pyftpdlib
  tshark
  # The fuzz targets' compiler and its libFuzzer and sanitizer runtimes (tests/fuzz).
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

# The programs the tests start beside the tested code, each found on the PATH as the tests find it.
# A package that installs but leaves one of them out (a dependency it only recommends, say) is
# caught here by name instead of by a failing test.
programs_tests_start=(xvfb-run Xvfb xauth xclip xdotool xdg-open xdg-mime file dbus-send sqlcipher sqlite3 nginx openssl python3 7zr sipp kamailio kamcmd
  ffmpeg ffprobe addr2line tshark pulseaudio parec turnserver turnutils_peer)

check_programs() {
  local absent=()
  for program in "${programs_tests_start[@]}"; do
    PATH="$PATH:/usr/sbin:/sbin" command -v "$program" >/dev/null || absent+=("$program")
  done
  if ((${#absent[@]} > 0)); then
    echo "install-deps: programs the tests start are missing after installing: ${absent[*]}" >&2
    exit 1
  fi
}

if ((${#missing[@]} == 0)); then
  echo "install-deps: all ${#packages[@]} packages present"
  check_programs
  exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi

echo "install-deps: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

# nginx and kamailio are test peers that the tests start on free ports with their own
# configuration; the system services the packages set up stay off.
for service in nginx kamailio; do
  if [[ " ${missing[*]} " == *" $service "* ]]; then
    if [[ -d /run/systemd/system ]]; then
      "${sudo_cmd[@]}" systemctl disable --now "$service.service" || true
    elif command -v service >/dev/null; then
      # Without systemd a package's service may never have started (kamailio's init script
      # refuses every action, status too with exit 0, until it is configured): only a running
      # one is stopped, so no init script prints a failure.
      if pidof "$service" >/dev/null; then
        "${sudo_cmd[@]}" service "$service" stop >/dev/null 2>&1 || true
      fi
      "${sudo_cmd[@]}" update-rc.d "$service" disable >/dev/null 2>&1 || true
    fi
  fi
done

check_programs
