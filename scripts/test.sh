#!/usr/bin/env bash
# Builds everything and runs every test: the C++ tests in the optimised build, the unit tests
# and the fuzz targets' seed corpora under AddressSanitizer and UndefinedBehaviorSanitizer
# (clang), and the front end's tests. Each stage reports how long it took.
#
# The sanitizer build is all processor work: it runs in the background at the lowest priority,
# beside the optimised build's tests and then beside the front-end and browser tests, taking only
# the processors they leave idle (the end-to-end road mostly waits on timers), so that no timed
# wait of theirs starves. Each background line writes to build/ci-logs/ and is shown when it
# ends; any failing stage fails the run.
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

# Background lines: name -> process id and log; each runs in its own process group, so that a
# failed run stops what is left of the others.
declare -A line_pid=() line_log=()
stop_lines() {
  for name in "${!line_pid[@]}"; do
    kill -- "-${line_pid[$name]}" 2>/dev/null || true
  done
}
trap stop_lines EXIT
start_line() {
  local name=$1
  shift
  local log="build/ci-logs/$name.log"
  set -m
  ( set -euo pipefail; "$@" ) </dev/null >"$log" 2>&1 &
  line_pid[$name]=$!
  set +m
  line_log[$name]=$log
}
finish_line() {
  local name=$1 status=0
  wait "${line_pid[$name]}" || status=$?
  unset "line_pid[$name]"
  cat "${line_log[$name]}"
  if [ "$status" -ne 0 ]; then
    echo "== failed: $name (status $status)"
    exit "$status"
  fi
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
mkdir -p build/ci-logs

# Only what this configuration runs is built here: the unit tests and the fuzz targets.
sanitizer_build() {
  stage "sanitizer build"
  cmake -S . -B build-asan -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DKORVEL_SANITIZE=ON
  nice -n 19 cmake --build build-asan -j "$jobs" --target sanitized
  stage_done
}
start_line sanitizer sanitizer_build

stage "optimised build: every test"
ctest --test-dir build --output-on-failure -j "$jobs"
stage_done

frontend_line() {
  stage "front-end tests"
  (cd frontend && npm test)
  stage_done

  # The built front end in headless Chromium under the shell's content-security policy, with
  # the native side stubbed at the bridge; screenshots land in build/browser.
  stage "browser tests"
  (cd tests && node --test browser/)
  stage_done
}
if [ -f frontend/package.json ]; then
  start_line frontend frontend_line
fi

finish_line sanitizer
if [ -f frontend/package.json ]; then
  finish_line frontend
fi

stage "sanitizer build: unit tests and fuzz corpora"
ctest --test-dir build-asan --output-on-failure -j "$jobs" -L 'unit|fuzz'
stage_done

echo "all tests passed in $SECONDS s"
