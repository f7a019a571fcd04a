#!/usr/bin/env bash
# Builds the front end and the application (only what it needs; the test command builds the
# tests), then starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ -f frontend/package.json ]; then
  (cd frontend && npm run build)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target korvel-app
exec build/bin/korvel-app
