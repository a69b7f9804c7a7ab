# Sanitizer run-time options for the AddressSanitizer + UndefinedBehaviorSanitizer
# stage: stop at the first report and fail the process, with a stack trace for
# undefined behaviour. Sourced by scripts/test.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
