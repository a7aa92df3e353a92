// Writing an event vocabulary once. A vocabulary is a macro taking X and listing one row per
// category, X(constant, type, "name", (phases of the table), (phases also sent)):
//
//   #define MY_EVENTS(X) X(GAME, GameEvents, "game", (init, pause), ()) X(BLOCK, ...)
//
// the phases of the category's table in table order, then the phases modules also send that
// the table does not list. From that one list
//   IQ_EVENT_RECORDS(MY_EVENTS)  declares the named records (GAME.pause, BLOCK.shock ...) and
//                                the constants GAME, BLOCK of their types;
//   IQ_EVENT_TABLE(MY_EVENTS)    is the table (category -> listed phases) whose constants
//                                `Events` stores in `_C`; the unlisted phases stay out of it.
// Categories sent without a table are rows of a list that is never made into a table.
#pragma once

#include <string_view>

#include "framework/events/AppEvent.hpp"
#include "framework/u.hpp"

// --- a for-each over a macro's arguments (up to 256 of them) -----------------------------
#define IQ_EVENTS_PARENS ()
#define IQ_EVENTS_EXPAND(...) \
    IQ_EVENTS_EXPAND3(IQ_EVENTS_EXPAND3(IQ_EVENTS_EXPAND3(IQ_EVENTS_EXPAND3(__VA_ARGS__))))
#define IQ_EVENTS_EXPAND3(...) \
    IQ_EVENTS_EXPAND2(IQ_EVENTS_EXPAND2(IQ_EVENTS_EXPAND2(IQ_EVENTS_EXPAND2(__VA_ARGS__))))
#define IQ_EVENTS_EXPAND2(...) \
    IQ_EVENTS_EXPAND1(IQ_EVENTS_EXPAND1(IQ_EVENTS_EXPAND1(IQ_EVENTS_EXPAND1(__VA_ARGS__))))
#define IQ_EVENTS_EXPAND1(...) __VA_ARGS__
#define IQ_EVENTS_FOR_EACH(macro, ...) \
    __VA_OPT__(IQ_EVENTS_EXPAND(IQ_EVENTS_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define IQ_EVENTS_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(IQ_EVENTS_FOR_EACH_AGAIN IQ_EVENTS_PARENS(macro, __VA_ARGS__))
#define IQ_EVENTS_FOR_EACH_AGAIN() IQ_EVENTS_FOR_EACH_STEP
#define IQ_EVENTS_UNPAREN(...) __VA_ARGS__

// --- what a row becomes -----------------------------------------------------------------
#define IQ_EVENTS_RECORD(phase) ::iq::EventRecord phase{NAME, #phase};
#define IQ_EVENTS_PHASE_NAME(phase) #phase,

#define IQ_EVENTS_DECLARE(constant, type, category, listed, unlisted)         \
    struct type : ::iq::EventCategory {                                       \
        static constexpr std::string_view NAME = category;                    \
        IQ_EVENTS_FOR_EACH(IQ_EVENTS_RECORD, IQ_EVENTS_UNPAREN listed)        \
        IQ_EVENTS_FOR_EACH(IQ_EVENTS_RECORD, IQ_EVENTS_UNPAREN unlisted)      \
    };                                                                        \
    inline constexpr type constant{{category}};

#define IQ_EVENTS_ROW(constant, type, category, listed, unlisted) \
    {category, {IQ_EVENTS_FOR_EACH(IQ_EVENTS_PHASE_NAME, IQ_EVENTS_UNPAREN listed)}},

#define IQ_EVENT_RECORDS(vocabulary) vocabulary(IQ_EVENTS_DECLARE)
#define IQ_EVENT_TABLE(vocabulary) \
    ::iq::EventNameTable { vocabulary(IQ_EVENTS_ROW) }
