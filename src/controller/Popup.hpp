// In-game announcements: short animated texts in the middle of the field ("Round 3" with
// its nine progress dots, "Fever Mode", "Round Clear!", "Double Points", "Almost", "Ready"
// and "Go"). At most one is tracked at a time; a new one tells it to leave and enters a
// little later, and nothing but "Round Clear!" replaces the fever announcement.
//
// Made once per App and never removed: its `game` and `powerup` listeners are installed
// when it is made. Announcements make no sound.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "framework/util/Loop.hpp"
#include "platform/Group.hpp"
#include "platform/Timers.hpp"
#include "platform/Tweens.hpp"

namespace iq {

struct AppEvent;

enum class PopupKind { Round, Fever, Clear, Points, Ready, Go, Almost };

// What an announcement kind shows and how long.
struct PopupKindDef {
    PopupKind kind;
    std::string_view name;  // the group's `name`
    std::string_view key;   // its interface-language text
    double dy;              // text centre below the screen centre
    double size;
    enum class Look { Plain, Fever, Points } look;
    double delay;           // entrance delay
    double replacingDelay;  // entrance delay when it replaces one on screen
    double hold;
};

// One announcement on the stage.
class Announcement : public platform::Group {
public:
    PopupKind kind = PopupKind::Round;
    double delay = 0;
    double hold = 0;
    platform::TweenHandle tween;
    LoopOp frameOp;
    // When it is due to be gone (ms of the clock): the tweens end on frame boundaries, so an
    // announcement due to go by now counts as gone for the next one.
    double plannedEnd = 0;  // the progress dots' function (round announcements from round 2)
};
using AnnouncementPtr = std::shared_ptr<Announcement>;

class Popup : public Object {
public:
    static constexpr double START_SCALE = 0.6;
    static constexpr double ENTRANCE_MS = 300;
    static constexpr double LEAVE_MS = 75;
    static constexpr double GO_AFTER_MS = 800;
    static constexpr double FIT = 0.7;  // of the screen width
    static constexpr int ROUNDS = 9;

    explicit Popup(App& app);
    ~Popup() override;
    static constexpr const char* KEY = "Popup";
    static Popup& of(App& app) { return app.getOrMake<Popup>(); }

    static const PopupKindDef& def(PopupKind kind);

    // Shows an announcement of the kind (refused while the fever one is on screen, unless
    // it is "Round Clear!"); returns it, or null when refused.
    AnnouncementPtr show(PopupKind kind);
    // The tracked announcement, or null.
    AnnouncementPtr current() const { return current_; }
    bool almostOffered() const { return almostOffered_; }

private:
    void onGame(const AppEvent& e);
    void onPowerup(const AppEvent& e);
    AnnouncementPtr build(const PopupKindDef& d, double delay);
    void addRoundDots(Announcement& a, double textY, double delay);
    // Told to leave: after its hold it shrinks away. `planned` keeps the end worked out at
    // its making (the entrance's own end).
    void leave(const AnnouncementPtr& a, bool planned = false);
    void finish(const AnnouncementPtr& a);
    double now() const;

    App& app_;
    Scope scope_;
    AnnouncementPtr current_;
    platform::ScopedTimer goTimer_;
    bool almostOffered_ = false;
    bool gameOver_ = false;  // from a game over until the next round starts
};

}  // namespace iq
