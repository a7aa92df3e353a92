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
