// A visit of the episode select screen as the player makes it: the game starts on mode
// select, the progress is set up, Story is tapped, and the episode select screen builds.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "controller/menu/MenuButton.hpp"
#include "framework/core/Data.hpp"
#include "framework/util/Inventory.hpp"
#include "helpers/View.hpp"
#include "scene/episodeSelect.hpp"
#include "support/MenuFixture.hpp"

namespace iq::testing {

struct Progress {
    double completedRound = 1;
    int episode = -1;             // the counter `episode` (-1: what the start-up made of it)
    bool episodeComplete = false;  // a reveal visit
    std::function<void(App&)> more{};
};

struct EpisodeVisit {
    explicit EpisodeVisit(Progress p, test::HarnessOptions o = {})
        : h(withScene(o)) {
        h.step(20);  // mode select listens from 575 ms
        App& a = app();
        a.data().set("first", Value(false));
        a.data().set("completedRound", Value(p.completedRound), true);
        // As the start-up sets it: the episode of the furthest round, at most 4.
        const double furthest = std::min(4.0, std::ceil(p.completedRound / 9));
        a.inventory().add("episode", p.episode >= 0 ? p.episode : furthest, true);
        if (p.more) p.more(a);
        a.data().set("episodeComplete", Value(p.episodeComplete));
        auto story = findWidget<MenuButton>(h, "Story");
        if (!story) throw std::runtime_error("no Story button");
        const platform::Rect r = story->contentBounds();
        h.tap(r.x + r.w / 2, r.y + r.h / 2);
        for (int n = 0; n < 60 && !screen(); ++n) h.step();
        if (!screen()) throw std::runtime_error("episode select did not come");
        built = h.frame();
    }
    static test::HarnessOptions withScene(test::HarnessOptions o) {
        o.boot = true;
        o.scene = "modeSelect";
        return o;
    }
    App& app() { return dynamic_cast<GameApplication&>(*h.app()).app(); }
    std::shared_ptr<EpisodeSelectScene> screen() {
        return View::of(app()).latest<EpisodeSelectScene>();
    }
    // Steps until the screen is wired (false after the limit).
    bool untilReady(int limit = 400) {
        for (int n = 0; n < limit; ++n) {
            if (auto s = screen(); s && s->ready()) return true;
            h.step();
        }
        return false;
    }
    void stepMs(double ms) { h.step(static_cast<int>(ms / (1000.0 / 30) + 0.5)); }
    void tapAt(const platform::DisplayObject& o) {
        const platform::Rect r = o.contentBounds();
        h.tap(r.x + r.w / 2, r.y + r.h / 2);
    }
    // Taps the centred card where nothing else lies over it (the middle of its picture).
    void tapCentredCard() {
        const ScreenMetrics& m = Display::of(app()).metrics();
        auto s = screen();
        const auto& rec = s->carousel()->slides()[static_cast<std::size_t>(s->carousel()->activeSlide - 1)];
        const platform::Rect r = rec.slide->contentBounds();
        h.tap(m.centerX, r.y + r.h * 0.45);
    }

    test::Harness h;
    std::int64_t built = 0;
};

}  // namespace iq::testing
