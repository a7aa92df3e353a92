// The base of every screen: a scene is made fresh by name for each render,
// hooks its one render listener when made, hands the renderer its layout and
// builds its screen from the built elements on the first `ended` it hears. It
// lives until it leaves.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "framework/core/Scope.hpp"
#include "framework/events/Manager.hpp"
#include "framework/u.hpp"
#include "platform/Value.hpp"

namespace iq {

class View;

// Element key (a name or a list position) -> descriptor table. May be empty.
using SceneLayout = TablePtr;

class Scene : public Object, public std::enable_shared_from_this<Scene> {
public:
    Scene(App& app, std::string name);
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    App& app() const { return app_; }
    const std::string& name() const { return name_; }
    // "com.scene." + name: the target of its render events.
    std::string target() const;
    bool hooked() const { return listener_ != nullptr; }
    bool built() const { return built_; }
    bool left() const { return left_; }
    // On its way out: set by the first way out taken, before the out-animation runs, so
    // a second way out (a key, a late tap) does nothing.
    bool leaving() const { return leaving_; }

    // The elements the renderer builds; the default is an empty layout.
    virtual SceneLayout layout() { return Table::make(); }

    // Removes what the scene registered (its scope), unhooks it and lets the
    // renderer drop it at the end of the frame. Idempotent.
    void leave();

protected:
    // Builds the screen from the collection (element key -> built object). The
    // store's `scene` still names the screen this one came from.
    virtual void build(const TablePtr& collection) = 0;
    // The play field keeps hearing render events until the next render begins.
    virtual bool keepsListenerUntilNextRender() const { return false; }
    // Listeners, loop operations and timers the scene owns; cleared when it
    // leaves.
    Scope& scope() { return scope_; }
    void unhook();

    // Latches `leaving`; false when the scene was already on its way out.
    bool beginLeaving() {
        if (leaving_) return false;
        leaving_ = true;
        return true;
    }

    // A callable that runs `fn` with its arguments only while the scene lives (and keeps
    // it alive through the call); once the scene has gone it does nothing. For handlers
    // that answer, the second form answers `gone` then.
    template <class Fn>
    auto guard(Fn fn) {
        return [weak = weak_from_this(), fn = std::move(fn)](auto&&... args) {
            if (auto self = weak.lock()) fn(std::forward<decltype(args)>(args)...);
        };
    }
    template <class Fn, class R>
    auto guard(Fn fn, R gone) {
        return [weak = weak_from_this(), fn = std::move(fn), gone](auto&&... args) -> R {
            if (auto self = weak.lock()) return fn(std::forward<decltype(args)>(args)...);
            return gone;
        };
    }

private:
    friend class View;
    // Registers the one render listener; the renderer calls it right after making
    // the scene.
    void hook();
    void onRender(const AppEvent& e);

    App& app_;
    View* view_ = nullptr;  // the renderer that keeps the scene alive until it leaves
    std::string name_;
    ListenerRef listener_;
    bool built_ = false;
    bool left_ = false;
    bool leaving_ = false;
    Scope scope_;
};

using ScenePtr = std::shared_ptr<Scene>;

}  // namespace iq
