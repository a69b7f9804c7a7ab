# The stages scripts/test runs after the release tests: sanitizer builds that
# run chosen tests, and libFuzzer targets run for a bounded time. To add a
# stage or a fuzz target, add a line to the lists below.

# Sanitizer stages, one per line:
#   name|compiler (gcc or clang)|-fsanitize list|ctest label|targets to build
SANITIZER_STAGES=(
  "tsan|gcc|thread|threading|varko_threading_tests"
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
    # LeakSanitizer's exit-time tracer at times crashes (signal 11) in processes
    # that have loaded the instrumented bundle, failing tests that passed. The
    # integration tests run with address and UB checks but no leak check; leaks
    # in the plug-in's code are still caught by the unit tests and the fuzzers.
    log "running the integration tests under asan, leak checks off"
    ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" DISPLAY=":9999" \
      run_ctest --output-on-failure -j "$JOBS" --timeout 900 -L '^integration$'
    # The editor's window tests, in this process and through the instrumented
    # bundle, on a virtual display of their own; leak checks off as above (the
    # bundle) and because the X11 and font libraries keep memory until exit.
    log "running the editor's window tests under asan, leak checks off"
    trap stop_virtual_display EXIT
    start_virtual_display "$dir"
    ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" DISPLAY="$VIRTUAL_DISPLAY" \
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

run_fuzz_targets() {
  local dir="$ROOT/build/fuzz"
  mkdir -p "$dir"
  log "fuzzing: clang with -fsanitize=fuzzer,address,undefined"
  (
    export $(compiler_env clang)
    configure_and_build_targets "$dir" "${FUZZ_TARGETS[*]}" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARKO_BUILD_FUZZERS=ON -DVARKO_SANITIZE=address,undefined \
      -DVARKO_BUILD_TESTS=OFF "${LEAN_BUILD[@]}"
  )

  local home="$dir/fuzz-home"
  for target in "${FUZZ_TARGETS[@]}"; do
    local work="$dir/corpus/$target" artifacts="$dir/artifacts/$target" out="$dir/$target.log"
    mkdir -p "$work" "$artifacts" "$home/.config"
    log "fuzzing $target for ${FUZZ_SECONDS}s (seeds: fuzz/corpus/$target)"
    if ! HOME="$home" XDG_CONFIG_HOME="$home/.config" DISPLAY=":9999" \
         ASAN_OPTIONS="detect_leaks=1 ${ASAN_OPTIONS:-}" \
         UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}" \
         "$dir/fuzz/$target" -max_total_time="$FUZZ_SECONDS" -timeout=20 -rss_limit_mb=4096 \
           -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$ROOT/fuzz/corpus/$target" \
           >"$out" 2>&1; then
      tail -n 80 "$out"
      log "$target found a problem; the input is in $artifacts"
      return 1
    fi
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$out" | sed "s/^/[$target] /" || true
  done
}
