# Sourced by the window tests (tests/**/*_window.sh), which then call window_test_setup with
# the tools they need besides xvfb-run and xdotool: it stops the test when a tool is missing
# and makes the scratch folder $out, removed when the test ends (a test with more to undo
# sets its own EXIT trap, which removes $out too).
window_test_setup() {
  local tool
  for tool in xvfb-run xdotool "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is missing (scripts/setup installs it)" >&2
      exit 1
    fi
  done
  out="$(mktemp -d)"
  trap 'rm -rf "$out"' EXIT
}

# A window loads the desktop's graphics driver, which allocates from code without frame
# pointers and is unloaded again before the leak check: under the sanitizers, the slow
# unwinder follows such a stack back into the system libraries that tests/lsan.supp names.
if [ -n "${ASAN_OPTIONS+x}" ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS}:fast_unwind_on_malloc=0"
fi
