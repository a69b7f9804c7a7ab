# Sanitizer run-time options shared by every sanitizer stage: stop at the first
# report and fail the process, with a stack trace for undefined behaviour.
# Sourced by scripts/test.
SANITIZER_SUPPRESSIONS="$ROOT/scripts/sanitizers"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=0:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$SANITIZER_SUPPRESSIONS/lsan.supp:print_suppressions=0"
