#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine.
# Idempotent: packages already present are left as they are; npm trees are rebuilt from
# their lock files only when the lock file changed.
set -euo pipefail
cd "$(dirname "$0")/.."

debian_packages=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  libssl-dev libtbb-dev libcurl4-openssl-dev libicu-dev nlohmann-json3-dev
  libbrotli-dev libminizip-dev zlib1g-dev brotli libxml2-dev
  libgtest-dev libgmock-dev
  libsecp256k1-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver xvfb xauth dbus-x11 x11-utils xdotool xclip imagemagick openbox
  chromium
  ruby-actioncable puma
  python3 openssl
  clang libclang-rt-14-dev
)

# Node.js 20 with its npm comes with the machine; Debian's own npm package conflicts with it.
command -v node >/dev/null 2>&1 || debian_packages+=(nodejs)

missing=()
for p in "${debian_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

# npm trees: one per folder that carries a lock file.
for dir in frontend tests; do
  [ -f "$dir/package-lock.json" ] || continue
  stamp="$dir/node_modules/.lock-stamp"
  if [ ! -f "$stamp" ] || ! cmp -s "$dir/package-lock.json" "$stamp"; then
    (cd "$dir" && npm ci --no-audit --no-fund)
    cp "$dir/package-lock.json" "$stamp"
  fi
done
