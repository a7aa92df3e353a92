// The program's command line:
//   inkquake [--headless] [--frames N] [--seed S] [--data-dir D] [--size WxH] [--input FILE]
//            [--capture FRAME:FILE.png]... [--events FILE] [--scene NAME] [--dev]
//            [--play E:R] [--autopilot]
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.hpp"

namespace iq::platform {

class EventLog;

struct CaptureRequest {
    std::int64_t frame = 0;  // the picture as that frame draws it (frames count from 0)
    std::filesystem::path file{};
};

// Where --play starts the play field: an episode (0 to 4) and a round (1 to 9).
struct PlayStart {
    int episode = 1;
    int round = 1;
};

struct RunOptions {
    bool headless = false;
    std::optional<std::int64_t> frames{};  // none: until the game quits
    std::optional<std::uint64_t> seed{};   // none: 1 headless, a fresh seed in a window
    std::filesystem::path dataDir{};       // empty: the user's documents folder
    bool sizeGiven = false;  // --size was on the command line
    int width = 320;
    int height = 480;
    std::filesystem::path inputFile{};
    std::vector<CaptureRequest> captures{};
    std::filesystem::path eventsFile{};
    std::string scene{};
    bool dev = false;
    std::optional<PlayStart> play{};  // start the play field at once, without the menus
    bool autopilot = false;           // the game plays itself (and goes on past its ends)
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

// A command line that reads well but asks for something the game does not have (an unknown
// scene): the program shows the message with the usage and exits with code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

// "usage: inkquake [--headless] ..."
std::string usageLine();

// The largest virtual screen --size accepts on either side, in pixels.
inline constexpr int MAX_SCREEN_SIDE = 8192;
inline constexpr int PLAY_EPISODES = 5;  // --play takes episodes 0 to 4
inline constexpr int PLAY_ROUNDS = 9;    // and rounds 1 to 9

}  // namespace iq::platform
