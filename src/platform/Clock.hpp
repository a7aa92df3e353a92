// The virtual clock: ticks of 1/3 ms, a frame is exactly 100 ticks (30 frames a second), so
// frame n starts at n * 100 ticks and 100 ms is exactly three frames.
#pragma once

#include <cmath>
#include <cstdint>

namespace iq::platform {

using Ticks = std::int64_t;
inline constexpr Ticks TICKS_PER_MS = 3;
inline constexpr Ticks TICKS_PER_FRAME = 100;
inline constexpr int FRAMES_PER_SECOND = 30;

// Milliseconds to ticks, rounded to the nearest tick.
inline Ticks msToTicks(double ms) { return static_cast<Ticks>(std::llround(ms * TICKS_PER_MS)); }
inline double ticksToMs(Ticks t) { return static_cast<double>(t) / TICKS_PER_MS; }

class Clock {
public:
    Ticks now() const { return frame_ * TICKS_PER_FRAME; }
    double nowMs() const { return ticksToMs(now()); }
    std::int64_t frame() const { return frame_; }
    void advanceFrame() { ++frame_; }

private:
    std::int64_t frame_ = 0;
};

}  // namespace iq::platform
