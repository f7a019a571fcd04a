#!/usr/bin/env bash
# Runs a command several times beside tests/tools/port_churn.js, both in a network namespace
# of their own (so the churn disturbs nothing else on the machine), and says how many runs
# passed. A test that relies on a port staying free after it let go of it fails here.
#
#   sudo tests/tools/beside_port_churn.sh [-n RUNS] [-s SERVERS] -- ctest --test-dir build -L integration
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runs=3
servers=6000
while getopts n:s: option; do
  case $option in
    n) runs=$OPTARG ;;
    s) servers=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ "${1:-}" = -- ] && shift
[ $# -gt 0 ] || { echo "usage: $0 [-n RUNS] [-s SERVERS] -- COMMAND..." >&2; exit 2; }

namespace=korvel-churn-$$
ip netns add "$namespace"
churn=
cleanup() {
  if [ -n "$churn" ]; then kill "$churn" 2>/dev/null || true; wait "$churn" 2>/dev/null || true; fi
  ip netns delete "$namespace"
}
trap cleanup EXIT
ip netns exec "$namespace" ip link set lo up
ip netns exec "$namespace" node "$here/port_churn.js" --servers "$servers" &
churn=$!
sleep 5

passed=0
for run in $(seq "$runs"); do
  status=0
  ip netns exec "$namespace" "$@" || status=$?
  echo "== run $run of $runs: status $status"
  [ "$status" -eq 0 ] && passed=$((passed + 1))
done
echo "== passed $passed of $runs beside the port churn"
[ "$passed" -eq "$runs" ]
