#!/usr/bin/env bash
# Builds everything and runs every test: the C++ tests in the optimised build, the unit tests
# and the fuzz targets' seed corpora under AddressSanitizer and UndefinedBehaviorSanitizer
# (clang), and the front end's tests. Each stage reports how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
stage_started=$SECONDS
stage() {
  echo "== $1"
  stage_started=$SECONDS
}
stage_done() {
  echo "== done in $((SECONDS - stage_started)) s"
}

stage "set-up"
bash scripts/setup.sh
stage_done

if [ -f frontend/package.json ]; then
  stage "front-end build"
  (cd frontend && npm run build)
  stage_done
fi

stage "optimised build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
stage_done

stage "optimised build: every test"
ctest --test-dir build --output-on-failure -j "$jobs"
stage_done

# Only what this configuration runs is built here: the unit tests and the fuzz targets.
stage "sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DKORVEL_SANITIZE=ON
cmake --build build-asan -j "$jobs" --target sanitized
stage_done

stage "sanitizer build: unit tests and fuzz corpora"
ctest --test-dir build-asan --output-on-failure -j "$jobs" -L 'unit|fuzz'
stage_done

if [ -f frontend/package.json ]; then
  stage "front-end tests"
  (cd frontend && npm test)
  stage_done

  # The built front end in headless Chromium under the shell's content-security policy, with
  # the native side stubbed at the bridge; screenshots land in build/browser.
  stage "browser tests"
  (cd tests && node --test browser/)
  stage_done
fi
echo "all tests passed in $SECONDS s"
