#include "events.hpp"

namespace iq {

const EventNameTable& applicationEventTable() {
    static const EventNameTable table = {
        {"game",
         {"init", "ballLaunch", "roundComplete", "episodeComplete", "nextRound", "startRound",
          "loseLife", "feverMode", "lose", "pause", "resume", "replay", "exit", "roundTime",
          "restartRound"}},
        {"info", {"hud", "fever"}},
        {"block", {"dead"}},
        {"ball", {"fever", "reset", "readyToLaunch", "swap"}},
        {"powerup", {"begin", "ended"}},
        {"combo", {}},
        {"pullDown", {"in", "out"}},
        {"facebook", {"rankShared"}},
        {"line", {"began", "ended"}},
        {"tutorial", {"began", "ended", "tap", "draw"}},
        {"translations", {"translated"}},
        {"navigation",
         {"boxers", "options", "monsters", "moregames", "story", "storymode", "endlessmode",
          "title"}},
    };
    return table;
}

}  // namespace iq
