#!/usr/bin/env bash
# Sourced by the load scripts and scripts/screenshots.sh: starts quietmark-sv with its data in a
# temporary folder on a free port, and cleans up at exit. Headless unless QMSV_HEADLESS=0.
#   start_supervisor [MORE [network] LINES]   sets: build, work, port, sv, appdata
# Each start begins with fresh data unless KEEP_DATA=1. The program's stderr goes to $work/sv.err.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${BUILD_DIR:-$here/build}"
sim=""
sv=""
probe=""
work=$(mktemp -d)
trap 'kill $sim $sv $probe 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
start_supervisor() {
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  appdata="$work/data/Brackenhall/Quietmark-SV"
  [ -n "${KEEP_DATA:-}" ] || rm -rf "$work/data"
  mkdir -p "$appdata" "$work/run"
  chmod 700 "$work/run"
  printf '[network]\r\nport=%s\r\n%s' "$port" "${1:-}" > "$appdata/settings.ini"
  export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/cfg"
  [ "${QMSV_HEADLESS:-1}" = 0 ] || export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
  "$build/quietmark-sv" >/dev/null 2>"$work/sv.err" &
  sv=$!
  for _ in $(seq 100); do (echo >/dev/tcp/127.0.0.1/"$port") 2>/dev/null && break; sleep 0.1; done
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$sv/stat"; }
# Waits (at most SECONDS, default 900) until the program reports every download and file write
# idle with at least COUNT (default 1) monitors identified; prints the seconds since its start.
wait_downloads_idle() {
  local limit="${1:-900}" count="${2:-1}" t
  for _ in $(seq $((limit * 5))); do
    t=$(grep -o 'downloads idle after [0-9.]* s with [0-9]*' "$work/sv.err" 2>/dev/null |
        awk -v n="$count" '$7 >= n {print $4; exit}' || true)
    [ -n "$t" ] && { echo "$t"; return 0; }
    sleep 0.2
  done
  echo "never"; return 1
}
# A process that only wakes every 100 ms runs beside the load (bench/stall_probe); its late
# wake-ups show the moments the machine itself stalled.
start_probe() {
  "$build/bench/stall_probe" > "$work/probe.txt" &
  probe=$!
}
now_ms() { date +%s%3N; }
# The pump's intervals over 150 ms that ended between FROM and TO (milliseconds since the epoch),
# set beside the probe's: a late interval shares the probe's stall when the two overlap by more
# than 25 ms. Prints one line, after LABEL.
late_report() {
  local from="$1" to="$2" label="$3"
  awk -v from="$from" -v to="$to" -v label="$label" '
    FILENAME ~ /probe/ && /^probe: interval/ { n++; pl[n] = $3; pe[n] = $7; next }
    /^Update pump: late interval/ && $9 >= from && $9 <= to {
      late++; L = $5; e = $9; longest = L > longest ? L : longest; shared = 0
      for (i = 1; i <= n; i++) {
        lo = (e - L > pe[i] - pl[i]) ? e - L : pe[i] - pl[i]; hi = e < pe[i] ? e : pe[i]
        if (hi - lo > 25) { shared = 1; break }
      }
      if (shared) both++; else alone = L > alone ? L : alone
    }
    END {
      for (i = 1; i <= n; i++) if (pe[i] >= from && pe[i] <= to && pl[i] > plong) plong = pl[i]
      printf "%s: %d pump interval%s over 150 ms (longest %d ms), %d of them while the probe stalled too (its longest %s); longest with the probe on time: %s\n",
             label, late, late == 1 ? "" : "s", longest, both, plong ? plong " ms" : "none over 125 ms", alone ? alone " ms" : "none over 150 ms"
    }' "$work/probe.txt" "$work/sv.err"
}
