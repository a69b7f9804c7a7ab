# Shared by scripts/build and scripts/test.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
log() { printf '[%s] %s\n' "$(basename "$0")" "$*"; }

# Install the system packages and fetch JUCE (idempotent).
JUCE_DIR="$(bash "$ROOT/scripts/deps.sh" | tail -n 1)"

JOBS="${VARKO_JOBS:-$(nproc)}"
REAL_HOME="$HOME"
export CCACHE_DIR="${CCACHE_DIR:-$REAL_HOME/.cache/ccache}"
export CCACHE_BASEDIR="$ROOT"
export CCACHE_SLOPPINESS="time_macros,include_file_mtime,include_file_ctime"
export CCACHE_NOHASHDIR=1
ccache --max-size=10G >/dev/null 2>&1 || true

# Builds run with HOME inside the build tree: JUCE's VST3 manifest step loads the
# bundle and constructs the processor, which would otherwise write presets into
# the builder's own home.
configure_and_build() {
  local dir="$1"; shift
  configure_and_build_targets "$dir" "" "$@"
}

# configure_and_build_targets DIR "TARGET ..." [CMAKE ARGS...]: as above, but
# builds only the named targets (all of them when the list is empty).
configure_and_build_targets() {
  local dir="$1" targets="$2"; shift 2
  local home="$dir/build-home"
  mkdir -p "$home/.config"
  log "configuring $dir"
  cmake -S "$ROOT" -B "$dir" -G Ninja \
    -DVARKO_JUCE_DIR="$JUCE_DIR" \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
  log "building $dir${targets:+ ($targets)} with $JOBS jobs"
  local target_args=()
  for t in $targets; do target_args+=(--target "$t"); done
  HOME="$home" XDG_CONFIG_HOME="$home/.config" cmake --build "$dir" -j "$JOBS" "${target_args[@]}"
}

# A virtual X display (Xvfb on a free display number) with openbox as
# its window manager, for the GUI tests. Sets VIRTUAL_DISPLAY (":N").
XVFB_PID=""
OPENBOX_PID=""
start_virtual_display() {
  local dir="$1" numberFile display attempt
  # Never :0: JUCE in a test process without DISPLAY connects to :0 and
  # breaks when that server goes away, which would make every test run on
  # this machine depend on this one.
  for attempt in $(seq 20); do
    display=$((300 + (RANDOM % 600)))
    [ -e "/tmp/.X${display}-lock" ] && continue
    numberFile="$(mktemp)"
    Xvfb ":$display" -displayfd 3 -screen 0 1600x1400x24 -nolisten tcp 3>"$numberFile" >"$dir/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
      [ -s "$numberFile" ] && break
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    if [ -s "$numberFile" ]; then
      VIRTUAL_DISPLAY=":$(tr -d '[:space:]' <"$numberFile")"
      rm -f "$numberFile"
      DISPLAY="$VIRTUAL_DISPLAY" openbox >"$dir/openbox.log" 2>&1 &
      OPENBOX_PID=$!
      sleep 0.5
      log "virtual display $VIRTUAL_DISPLAY"
      return 0
    fi
    rm -f "$numberFile"
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  done
  log "Xvfb did not start (see $dir/xvfb.log)"
  return 1
}

stop_virtual_display() {
  if [ -n "$OPENBOX_PID" ]; then kill "$OPENBOX_PID" 2>/dev/null || true; wait "$OPENBOX_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
  OPENBOX_PID=""
  XVFB_PID=""
}

# Every CTest run's summary line is kept, so the script can close with one
# total over all stages.
CTEST_SUMMARY="$ROOT/build/ctest-summary.log"
run_ctest() {
  mkdir -p "$(dirname "$CTEST_SUMMARY")"
  ctest "$@" 2>&1 | tee -a "$CTEST_SUMMARY"
}

print_test_totals() {
  awk '/tests passed, [0-9]+ tests? failed out of [0-9]+/ { failed += $4; total += $NF }
       END { printf "tests: %d passed, %d failed\n", total - failed, failed }' "$CTEST_SUMMARY"
}
