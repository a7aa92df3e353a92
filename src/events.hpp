// The game's event vocabulary, written once: its categories with their phases, as named
// records (GAME.pause, BLOCK.dead, BLOCK.shock ...) and as the table the framework stores in
// the constants.
#pragma once

#include <string>
#include <string_view>

#include "framework/events/AppEvent.hpp"
#include "framework/events/EventVocabulary.hpp"
#include "framework/u.hpp"

namespace iq {

// The application's table, one row per category: constant, type, name, the phases of the
// table in order, and the phases modules also send that the table does not list.
#define IQ_APPLICATION_EVENTS(X)                                                             \
    X(GAME, GameEvents, "game",                                                              \
      (init, ballLaunch, roundComplete, episodeComplete, nextRound, startRound, loseLife,    \
       feverMode, lose, pause, resume, replay, exit, roundTime, restartRound),               \
      ())                                                                                    \
    X(INFO, InfoEvents, "info", (hud, fever), ())                                            \
    X(BLOCK, BlockEvents, "block", (dead),                                                   \
      (burnArea, bombArea, zombify, ogreBeam, skullBeam, redCloud, unoCloud, shock,          \
       findEmpty, expired))                                                                  \
    X(BALL, BallEvents, "ball", (fever, reset, readyToLaunch, swap), (collision, die, line)) \
    X(POWERUP, PowerupEvents, "powerup", (begin, ended), ())                                 \
    X(COMBO, ComboEvents, "combo", (), ())                                                   \
    X(PULLDOWN, PullDownEvents, "pullDown", (in, out), ())                                   \
    X(FACEBOOK, FacebookEvents, "facebook", (rankShared), ())                                \
    X(LINE, LineEvents, "line", (began, ended), ())                                          \
    X(TUTORIAL, TutorialEvents, "tutorial", (began, ended, tap, draw), ())                   \
    X(TRANSLATIONS, TranslationsEvents, "translations", (translated), ())                    \
    X(NAVIGATION, NavigationEvents, "navigation",                                            \
      (boxers, options, monsters, moregames, story, storymode, endlessmode, title), ())

// Categories sent without a table: named records too, but no constant in `_C`.
#define IQ_UNTABLED_EVENTS(X)                                                                  \
    X(MENU_BLOCK, MenuBlockEvents, "menuBlock", (), ())                                        \
    X(MENU_BUTTON, MenuButtonEvents, "menuButton", (), ())                                     \
    X(MENU_OPTION, MenuOptionEvents, "menuOption", (), ())                                     \
    X(MENU_OBJECTIVES, MenuObjectivesEvents, "menuObjectives", (), ())                         \
    X(TRANSLATION_BUTTON, TranslationButtonEvents, "translationButton", (), ())                \
    X(SLIDER, SliderEvents, "slider", (),                                                      \
      (positions, animatedIn, animatedOut, tweenBegan, tweenEnded, touchBegan, touchMoved,     \
       touchEnded))                                                                            \
    X(BLUEPRINT, BluePrintEvents, "bluePrint", (), (unrolled))                                 \
    X(FEVER, FeverEvents, "fever", (), (time))                                                 \
    X(FACEBOOK_CONNECT, FacebookConnectEvents, "FacebookConnect", (), ())

IQ_EVENT_RECORDS(IQ_APPLICATION_EVENTS)
IQ_EVENT_RECORDS(IQ_UNTABLED_EVENTS)

// A payload field of the game's events by its key on the bus; it stands wherever a key is
// asked for: `AppEvent(MENU_BLOCK).with(FIELD.type, ...)`, `e.get(FIELD.type)`.
struct EventField {
    std::string_view key;
    operator std::string() const { return std::string(key); }  // NOLINT: on purpose
};

// The payload fields the game's events carry (what each means is the sender's).
#define IQ_EVENT_FIELDS(X) \
    X(type) X(value) X(target) X(collection) X(blockType) X(source) X(x) X(y) X(index) \
    X(change) X(rank) X(timed) X(success) X(episode) X(stars)

#define IQ_EVENTS_FIELD(field) ::iq::EventField field{#field};
struct EventFields {
    IQ_EVENT_FIELDS(IQ_EVENTS_FIELD)
};
#undef IQ_EVENTS_FIELD
inline constexpr EventFields FIELD{};

// The same vocabulary as a table (category -> phases in order), for AppOptions.
const EventNameTable& applicationEventTable();

}  // namespace iq
