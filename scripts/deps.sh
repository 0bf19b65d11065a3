#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are installed. As root it installs what is
# missing; otherwise it prints the exact command and stops.
set -euo pipefail

TW_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  clang  # libFuzzer and its sanitizers (scripts/fuzz)
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core
  libx11-dev  # the desktop's density (Xft.dpi) and whether a window manager frames the window
  libbox2d-dev nlohmann-json3-dev libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth  # a virtual display for the windowed test run
  libnotify-dev  # desktop notifications (notify-due)
  dunst dbus-x11  # a small notification daemon and dbus-launch, for trying notify-due
  locales  # localedef and de_DE's data: the test that a replay writes its recorded culture's dates
  python3  # the catalogue generator and the kill, soak, random-input and balance scripts
  file dpkg-dev desktop-file-utils strace dbus-daemon  # the .deb: CPack's library scan, menu entry
                                                        # check, file-access proof, a session bus
  lintian appstream  # the .deb's checks: Debian's package checker, the metainfo validator
)

tw_missing_packages() {
  local missing=()
  for p in "${TW_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

tw_ensure_packages() {
  local missing
  missing=$(tw_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing"
    apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
  else
    echo "These packages are missing. Install them with:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    exit 1
  fi
}
