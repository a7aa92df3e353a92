// The program's command line:
//   inkquake [--headless] [--frames N] [--seed S] [--data-dir D] [--size WxH] [--input FILE]
//            [--capture FRAME:FILE.png]... [--events FILE] [--scene NAME] [--dev]
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.hpp"

namespace iq::platform {

class EventLog;

struct CaptureRequest {
    std::int64_t frame = 0;  // the picture as that frame draws it (frames count from 0)
    std::filesystem::path file{};
};

struct RunOptions {
    bool headless = false;
    std::optional<std::int64_t> frames{};  // none: until the game quits
    std::optional<std::uint64_t> seed{};   // none: 1 headless, a fresh seed in a window
    std::filesystem::path dataDir{};       // empty: the user's documents folder
    int width = 320;
    int height = 480;
    std::filesystem::path inputFile{};
    std::vector<CaptureRequest> captures{};
    std::filesystem::path eventsFile{};
    std::string scene{};
    bool dev = false;
    // Where the event bus writes its record: opened from eventsFile by the program, or an
    // in-memory log given by the test harness. None: no record.
    std::shared_ptr<EventLog> eventLog{};

    EngineOptions engineOptions() const;
};

struct ParsedCommandLine {
    RunOptions options{};
    bool help = false;
    std::string error{};  // empty when the line was understood
    bool ok() const { return error.empty(); }
};

// Reads the arguments after the program name.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

// "usage: inkquake [--headless] ..."
std::string usageLine();

// The largest virtual screen --size accepts on either side, in pixels.
inline constexpr int MAX_SCREEN_SIDE = 8192;

}  // namespace iq::platform
