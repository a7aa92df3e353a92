// The booted game (splash showing) for building menu widgets and screens by hand, with the
// bus events of the widgets recorded and helpers to touch objects where they stand.
#pragma once

#include <string>
#include <vector>

#include "Boot.hpp"
#include "framework/events/Manager.hpp"
#include "helpers/Scene.hpp"
#include "platform/Audio.hpp"
#include "platform/Stage.hpp"
#include "support/Harness.hpp"

namespace iq::testing {

struct MenuFixture {
    explicit MenuFixture(test::HarnessOptions o = {.boot = true}) : h(o) {
        h.step();
        for (const char* name : {"menuBlock", "menuButton", "menuOption", "slider", "navigation"})
            app().manager().listen(listeners, name, [this](const AppEvent& e) {
                std::string line = e.name;
                if (e.hasPhase()) line += "/" + e.phase;
                if (e.get("type").isText()) line += " " + e.get("type").asText();
                sent.push_back(line);
            });
    }
    App& app() { return dynamic_cast<GameApplication&>(*h.app()).app(); }
    platform::Point centreOf(const platform::DisplayObject& o) const {
        const platform::Rect r = o.contentBounds();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    void tapOn(const platform::DisplayObject& o) {
        const platform::Point c = centreOf(o);
        h.tap(c.x, c.y);
    }
    // Effects playing (the music channels 1 and 2 left out).
    int effectsPlaying() {
        int n = 0;
        for (int ch = 3; ch <= h.engine().audio().channelCount(); ++ch)
            n += h.engine().audio().isChannelActive(ch);
        return n;
    }
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& s : sent) n += s == line;
        return n;
    }

    test::Harness h;
    Scope listeners;
    std::vector<std::string> sent;
};

// The first widget of a kind and type on the stage (searched through every group), or null.
template <class W>
std::shared_ptr<W> findWidget(const platform::GroupPtr& group, const std::string& type) {
    for (const auto& child : group->children()) {
        if (auto w = std::dynamic_pointer_cast<W>(child); w && w->type() == type) return w;
        if (auto g = std::dynamic_pointer_cast<platform::Group>(child))
            if (auto w = findWidget<W>(g, type)) return w;
    }
    return nullptr;
}
template <class W>
std::shared_ptr<W> findWidget(test::Harness& h, const std::string& type) {
    return findWidget<W>(h.engine().stage().root(), type);
}

// The first object of that name on the stage (searched through every group), or null.
inline platform::DisplayPtr findNamed(const platform::GroupPtr& group, const std::string& name) {
    for (const auto& c : group->children()) {
        if (c->name == name && !c->removed()) return c;
        if (auto g = std::dynamic_pointer_cast<platform::Group>(c))
            if (auto found = findNamed(g, name)) return found;
    }
    return nullptr;
}

// How many times the bus carried a line containing the text.
inline int logged(const test::Harness& h, const std::string& text) {
    int n = 0;
    const std::string& log = h.eventLog();
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

// A screen of another part of the game, as far as a flow under test needs it: it builds
// nothing.
struct StubScene : Scene {
    using Scene::Scene;
    void build(const TablePtr&) override {}
};

inline TablePtr descriptor(const char* type, double x = 160, double y = 240) {
    return Table::record({{"type", Value(type)}, {"x", Value(x)}, {"y", Value(y)}});
}

}  // namespace iq::testing
