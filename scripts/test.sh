#!/usr/bin/env bash
# Builds everything and runs every test: the C++ unit tests (also under AddressSanitizer and
# UndefinedBehaviorSanitizer), the front end's tests and the cross-cutting suites.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
if [ -f frontend/package.json ]; then
  (cd frontend && npm run build)
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVEL_SANITIZE=ON
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs" -L unit

if [ -f frontend/package.json ]; then
  (cd frontend && npm test)
fi
echo "all tests passed"
