# The stages scripts/test runs after the release tests: sanitizer builds that
# run chosen tests, and libFuzzer targets run for a bounded time. To add a
# stage or a fuzz target, add a line to the lists below.

# Sanitizer stages, one per line:
#   name|compiler (gcc or clang)|-fsanitize list|ctest label|targets to build
# (The ThreadSanitizer stage has a function of its own below: it needs the
# plug-in bundle, which these lean stages do not build.)
SANITIZER_STAGES=(
)

# Fuzz targets (fuzz/CMakeLists.txt), each run on its seed corpus
# fuzz/corpus/<target>/ for FUZZ_SECONDS.
FUZZ_TARGETS=(
  fuzz_host_state
  fuzz_baseline_blob
  fuzz_preset_file
  fuzz_shipped_manifest
  fuzz_parameter_text
)
FUZZ_SECONDS="${VARKO_FUZZ_SECONDS:-60}"

# Builds that only need our code, JUCE and the tests.
LEAN_BUILD=(-DVARKO_BUILD_PLUGIN=OFF -DVARKO_BUILD_BENCH=OFF -DVARKO_BUILD_TOOLS=OFF)

# CC and CXX for a compiler; they only count when a build folder is first
# configured (changing the compiler of an existing folder would wipe its cache).
compiler_env() {
  case "$1" in
    gcc) echo "CC=gcc CXX=g++" ;;
    clang) echo "CC=clang CXX=clang++" ;;
    *) echo "unknown compiler $1" >&2; return 1 ;;
  esac
}

# ThreadSanitizer needs a predictable address-space layout; setarch -R turns
# address randomisation off for the tests it starts.
run_without_aslr() {
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    setarch "$(uname -m)" -R "$@"
  else
    "$@"
  fi
}

# AddressSanitizer + UndefinedBehaviorSanitizer over the unit and integration
# tests. Unlike the lean stages it builds the plug-in too, so the integration
# tests load an instrumented bundle (its manifest helper is instrumented as
# well, plugin/CMakeLists.txt).
run_asan_stage() {
  local dir="$ROOT/build/asan"
  mkdir -p "$dir"
  log "sanitizer stage 'asan': gcc with -fsanitize=address,undefined, unit, integration and editor window tests, instrumented bundle"
  (
    export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_init_order=1"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    configure_and_build_targets "$dir" "varko_unit_tests varko_integration_tests varko_gui_tests" \
      -DCMAKE_BUILD_TYPE=Release -DVARKO_SANITIZE=address,undefined -DVARKO_BUILD_BENCH=OFF
    cd "$dir"
    log "running the unit tests under asan, leak checks on"
    DISPLAY=":9999" run_ctest --output-on-failure -j "$JOBS" --timeout 900 -L '^unit$'
    # The bundle's thread_locals (JUCE's and the VST3 client's) live in glibc's
    # dynamic TLS, which these processes allocate for every thread that touches
    # them. GCC 12's sanitizer runtime intercepts __tls_get_addr and, when such
    # a block happens to start 16 bytes past a page boundary, takes it for a
    # pre-2.25 glibc block with a header and reads a "range" out of the heap
    # bytes in front of it; LeakSanitizer's exit-time tracer then scans that
    # range and dies on signal 11 (the guess is the runtime's, not glibc's). Without
    # the interception the blocks are ordinary heap memory that the leak scan
    # still reaches through glibc's thread structures, so the leak check stays on.
    log "running the integration tests under asan, leak checks on"
    ASAN_OPTIONS="$ASAN_OPTIONS:intercept_tls_get_addr=0" DISPLAY=":9999" \
      run_ctest --output-on-failure -j "$JOBS" --timeout 900 -L '^integration$'
    # The editor's window tests, in this process and through the instrumented
    # bundle, on a virtual display of their own; the bundle's thread_locals as
    # above, so the same setting keeps the leak check on.
    log "running the editor's window tests under asan, leak checks on"
    trap stop_virtual_display EXIT
    start_virtual_display "$dir"
    ASAN_OPTIONS="$ASAN_OPTIONS:intercept_tls_get_addr=0" DISPLAY="$VIRTUAL_DISPLAY" \
      run_ctest --output-on-failure --timeout 900 -L '^gui$' -R '^Editor(Window|Bundle)\.'
    stop_virtual_display
    trap - EXIT
  )
}

run_sanitizer_stage() {
  local name compiler sanitize label targets
  IFS='|' read -r name compiler sanitize label targets <<<"$1"
  local dir="$ROOT/build/$name"
  mkdir -p "$dir"
  log "sanitizer stage '$name': $compiler with -fsanitize=$sanitize, tests labelled '$label'"
  (
    export $(compiler_env "$compiler")
    configure_and_build_targets "$dir" "$targets" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARKO_SANITIZE="$sanitize" "${LEAN_BUILD[@]}"
  )
  log "running the '$label' tests under $name"
  (
    cd "$dir"
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
    export ASAN_OPTIONS="detect_leaks=1 abort_on_error=1 ${ASAN_OPTIONS:-}"
    export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}"
    export DISPLAY=":9999" # no X server: these tests open no window
    run_without_aslr ctest --output-on-failure -L "$label" -j "$JOBS" --timeout 900 2>&1 | tee -a "$CTEST_SUMMARY"
  )
}

# ThreadSanitizer where the threads are: the threading tests; through an
# instrumented plug-in bundle loaded by JUCE's VST3 hosting, the conformance
# tests (automation from other threads while audio runs, state saved and
# restored while processing, many instances on many threads); and the editor
# tests that automate parameters from other threads while its window is open.
TSAN_INTEGRATION_TESTS='^(Conformance|[A-Za-z]+/ConformanceChannels|[A-Za-z]+/LimiterCeiling)\.'
# The GUI tests that automate parameters or call into the editor from other
# threads while the window is open, on a virtual display. (The other GUI tests
# wait for fades and dialogs with timeouts that ThreadSanitizer's slowdown can
# miss; they hold no threads of their own.)
TSAN_GUI_TESTS='Automat|AnotherThread'
run_tsan_stage() {
  local dir="$ROOT/build/tsan"
  mkdir -p "$dir"
  log "sanitizer stage 'tsan': gcc with -fsanitize=thread, threading, conformance and editor automation tests, instrumented bundle"
  (
    export $(compiler_env gcc)
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$ROOT/scripts/tsan-suppressions.txt ${TSAN_OPTIONS:-}"
    # The build loads the instrumented bundle (VST3 manifest step), which
    # needs the same address-space layout as the tests.
    run_without_aslr bash -c "source '$ROOT/scripts/common.sh' && configure_and_build_targets '$dir' \
      'varko_threading_tests varko_integration_tests varko_gui_tests' -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVARKO_SANITIZE=thread -DVARKO_BUILD_BENCH=OFF"
    cd "$dir"
    export DISPLAY=":9999" # no X server: these tests open no window
    log "running the threading tests under tsan"
    run_without_aslr ctest --output-on-failure -L '^threading$' -j "$JOBS" --timeout 900 2>&1 | tee -a "$CTEST_SUMMARY"
    # JUCE's VST3 client takes a MessageManagerLock on the message thread for
    # every component it builds, and such a lock never leaves its entry mutex
    # (see the suppression file). ThreadSanitizer's deadlock detector keeps
    # each of those as held by the message thread and aborts once it tracks 64
    # of them, so lock-order checking stays with the threading tests; races
    # are checked here as everywhere.
    log "running the conformance tests under tsan, through the instrumented bundle"
    TSAN_OPTIONS="$TSAN_OPTIONS detect_deadlocks=0" run_without_aslr ctest --output-on-failure -L '^integration$' -R "$TSAN_INTEGRATION_TESTS" -j "$JOBS" \
      --timeout 900 2>&1 | tee -a "$CTEST_SUMMARY"
    log "running the editor tests that automate from other threads under tsan on a virtual display"
    trap stop_virtual_display EXIT
    start_virtual_display "$dir"
    DISPLAY="$VIRTUAL_DISPLAY" run_without_aslr ctest \
      --output-on-failure -L '^gui$' -R "$TSAN_GUI_TESTS" --timeout 900 2>&1 | tee -a "$CTEST_SUMMARY"
  )
}

build_fuzz_targets() {
  local dir="$ROOT/build/fuzz"
  mkdir -p "$dir"
  log "fuzzing: clang with -fsanitize=fuzzer,address,undefined"
  (
    export $(compiler_env clang)
    configure_and_build_targets "$dir" "${FUZZ_TARGETS[*]}" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARKO_BUILD_FUZZERS=ON -DVARKO_SANITIZE=address,undefined \
      -DVARKO_BUILD_TESTS=OFF "${LEAN_BUILD[@]}"
  )
}

# A preset folder for the fuzzers. Every input reads and writes preset files,
# so on a RAM-backed folder the fuzzers measure our code rather than the disk.
make_fuzz_home() {
  local base="$ROOT/build/fuzz"
  [ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
  local home
  home="$(mktemp -d "$base/varko-fuzz-home.XXXXXX")"
  mkdir -p "$home/.config"
  echo "$home"
}

# run_fuzz_target TARGET SECONDS HOME: one target on its working corpus
# (build/fuzz/corpus/TARGET, kept between runs) and its seeds; the log is
# build/fuzz/TARGET.log, a finding goes to build/fuzz/artifacts/TARGET/.
run_fuzz_target() {
  local target="$1" seconds="$2" home="$3" dir="$ROOT/build/fuzz"
  local work="$dir/corpus/$target" artifacts="$dir/artifacts/$target" out="$dir/$target.log"
  mkdir -p "$work" "$artifacts" "$home/$target/.config"
  HOME="$home/$target" XDG_CONFIG_HOME="$home/$target/.config" DISPLAY=":9999" \
    ASAN_OPTIONS="detect_leaks=1 ${ASAN_OPTIONS:-}" \
    UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}" \
    "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$ROOT/fuzz/corpus/$target" \
      >"$out" 2>&1
}

# One line per target from its log: executions, executions per second,
# coverage and peak memory.
fuzz_summary_line() {
  local target="$1" out="$ROOT/build/fuzz/$1.log"
  local runs done_line
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$out" | tail -n 1)"
  done_line="$(grep -E '^#[0-9]+[[:space:]]+DONE' "$out" | tail -n 1)"
  printf '[%s] %s executions, %s exec/s, cov %s, ft %s, corpus %s, peak rss %s MB\n' "$target" \
    "${runs:-?}" \
    "$(sed -n 's/.*exec\/s: \([0-9]*\).*/\1/p' <<<"$done_line")" \
    "$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")" \
    "$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")" \
    "$(sed -n 's/.* corp: \([^ ]*\).*/\1/p' <<<"$done_line")" \
    "$(sed -n 's/^stat::peak_rss_mb: *//p' "$out" | tail -n 1)"
}

run_fuzz_targets() {
  build_fuzz_targets
  local home summary=()
  home="$(make_fuzz_home)"
  for target in "${FUZZ_TARGETS[@]}"; do
    log "fuzzing $target for ${FUZZ_SECONDS}s (seeds: fuzz/corpus/$target)"
    if ! run_fuzz_target "$target" "$FUZZ_SECONDS" "$home"; then
      tail -n 80 "$ROOT/build/fuzz/$target.log"
      rm -rf "$home"
      log "$target found a problem; the input is in $ROOT/build/fuzz/artifacts/$target"
      return 1
    fi
    summary+=("$(fuzz_summary_line "$target")")
  done
  rm -rf "$home"
  log "fuzz targets:"
  printf '%s\n' "${summary[@]}"
}
