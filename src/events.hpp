// The game's event vocabulary: its categories with their phases, as constants (GAME.pause,
// BLOCK.dead ...) and as the table the framework stores in the constants.
#pragma once

#include "framework/events/AppEvent.hpp"
#include "framework/u.hpp"

namespace iq {

struct GameEvents : EventCategory {
    EventRecord init{"game", "init"};
    EventRecord ballLaunch{"game", "ballLaunch"};
    EventRecord roundComplete{"game", "roundComplete"};
    EventRecord episodeComplete{"game", "episodeComplete"};
    EventRecord nextRound{"game", "nextRound"};
    EventRecord startRound{"game", "startRound"};
    EventRecord loseLife{"game", "loseLife"};
    EventRecord feverMode{"game", "feverMode"};
    EventRecord lose{"game", "lose"};
    EventRecord pause{"game", "pause"};
    EventRecord resume{"game", "resume"};
    EventRecord replay{"game", "replay"};
    EventRecord exit{"game", "exit"};
    EventRecord roundTime{"game", "roundTime"};
    EventRecord restartRound{"game", "restartRound"};
};
struct InfoEvents : EventCategory {
    EventRecord hud{"info", "hud"};
    EventRecord fever{"info", "fever"};
};
struct BlockEvents : EventCategory {
    EventRecord dead{"block", "dead"};
};
struct BallEvents : EventCategory {
    EventRecord fever{"ball", "fever"};
    EventRecord reset{"ball", "reset"};
    EventRecord readyToLaunch{"ball", "readyToLaunch"};
    EventRecord swap{"ball", "swap"};
};
struct PowerupEvents : EventCategory {
    EventRecord begin{"powerup", "begin"};
    EventRecord ended{"powerup", "ended"};
};
struct ComboEvents : EventCategory {};
struct PullDownEvents : EventCategory {
    EventRecord in{"pullDown", "in"};
    EventRecord out{"pullDown", "out"};
};
struct FacebookEvents : EventCategory {
    EventRecord rankShared{"facebook", "rankShared"};
};
struct LineEvents : EventCategory {
    EventRecord began{"line", "began"};
    EventRecord ended{"line", "ended"};
};
struct TutorialEvents : EventCategory {
    EventRecord began{"tutorial", "began"};
    EventRecord ended{"tutorial", "ended"};
    EventRecord tap{"tutorial", "tap"};
    EventRecord draw{"tutorial", "draw"};
};
struct TranslationsEvents : EventCategory {
    EventRecord translated{"translations", "translated"};
};
struct NavigationEvents : EventCategory {
    EventRecord boxers{"navigation", "boxers"};
    EventRecord options{"navigation", "options"};
    EventRecord monsters{"navigation", "monsters"};
    EventRecord moregames{"navigation", "moregames"};
    EventRecord story{"navigation", "story"};
    EventRecord storymode{"navigation", "storymode"};
    EventRecord endlessmode{"navigation", "endlessmode"};
    EventRecord title{"navigation", "title"};
};

inline constexpr GameEvents GAME{{"game"}};
inline constexpr InfoEvents INFO{{"info"}};
inline constexpr BlockEvents BLOCK{{"block"}};
inline constexpr BallEvents BALL{{"ball"}};
inline constexpr PowerupEvents POWERUP{{"powerup"}};
inline constexpr ComboEvents COMBO{{"combo"}};
inline constexpr PullDownEvents PULLDOWN{{"pullDown"}};
inline constexpr FacebookEvents FACEBOOK{{"facebook"}};
inline constexpr LineEvents LINE{{"line"}};
inline constexpr TutorialEvents TUTORIAL{{"tutorial"}};
inline constexpr TranslationsEvents TRANSLATIONS{{"translations"}};
inline constexpr NavigationEvents NAVIGATION{{"navigation"}};

// The same vocabulary as a table (category -> phases in order), for AppOptions.
const EventNameTable& applicationEventTable();

}  // namespace iq
