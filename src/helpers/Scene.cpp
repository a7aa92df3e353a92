#include "helpers/Scene.hpp"

#include "events.hpp"
#include "framework/events/Events.hpp"
#include "helpers/View.hpp"

namespace iq {

Scene::Scene(App& app, std::string name) : app_(app), name_(std::move(name)) {}

Scene::~Scene() {
    scope_.clear();
    unhook();
}

std::string Scene::target() const { return View::SCENE_PREFIX + name_; }

void Scene::hook() {
    if (listener_) return;
    std::weak_ptr<Scene> self = weak_from_this();
    listener_ = app_.manager().addEventListener(RENDER, [self](const AppEvent& e) {
        if (auto s = self.lock()) s->onRender(e);
    });
}

void Scene::unhook() {
    if (!listener_) return;
    // The bus may already be gone when the App is being taken down.
    if (app_.isLoaded("Manager")) app_.manager().removeEventListener(RENDER, listener_);
    listener_.reset();
}

void Scene::onRender(const AppEvent& e) {
    // Hooked after its own `began`, so any `began` heard is the next render's.
    if (e.is(RENDER.began)) {
        unhook();
        return;
    }
    if (!e.is(RENDER.ended) || built_) return;
    built_ = true;
    if (!keepsListenerUntilNextRender()) unhook();
    build(e.get(FIELD.collection).asTable());
}

void Scene::leave() {
    if (left_) return;
    left_ = true;
    scope_.clear();
    unhook();
    if (view_) view_->forget(this);
}

}  // namespace iq
