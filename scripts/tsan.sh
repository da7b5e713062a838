#!/usr/bin/env bash
# Builds the core, download and supervisor tests with ThreadSanitizer and runs them; any report
# fails the run. These hold the threaded code (server, readers, storage, alerts); the widget and
# end-to-end tests do not run here.
#   BUILD_DIR   build folder (default build-tsan)
#   TSAN_OPTIONS  extra options, after ours
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
build="${BUILD_DIR:-build-tsan}"
tests=(test_core test_download test_supervisor)
# -O1 keeps the build short and the tests quick enough; no benchmarks, widgets or tools are built.
cmake -S . -B "$build" -G Ninja -DQMSV_TSAN=ON -DQMSV_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"
cmake --build "$build" -j2 --target "${tests[@]}"

export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 \
suppressions=$PWD/tests/tsan.supp ${TSAN_OPTIONS:-}"
run=()
# GCC 12's ThreadSanitizer cannot place its shadow memory when the kernel randomises mappings
# with more than 28 bits ("unexpected memory mapping"); without randomisation it can.
if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 28)" -gt 28 ]; then
  run=(setarch "$(uname -m)" -R)
fi
# One process per program and one program at a time, since several tests time their peers.
for t in "${tests[@]}"; do
  echo "ThreadSanitizer: $t"
  timeout 900 "${run[@]}" "$build/tests/$t"
done
