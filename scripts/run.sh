#!/usr/bin/env bash
# Builds the front end and the application, then starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ -f frontend/package.json ]; then
  (cd frontend && npm run build)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
if [ ! -x build/bin/korvel-app ]; then
  echo "build/bin/korvel-app was not built" >&2
  exit 1
fi
exec build/bin/korvel-app
