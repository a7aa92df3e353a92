// Linked into every test executable: tests never open a real window or sound device, unless
// the caller asked for a driver explicitly (the window smoke test under Xvfb does).
#include <cstdlib>

namespace {

struct DummyDrivers {
    DummyDrivers() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} const dummyDrivers;

}  // namespace
