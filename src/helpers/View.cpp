#include "helpers/View.hpp"

#include <algorithm>

#include "events.hpp"
#include "framework/core/AppError.hpp"
#include "framework/core/Data.hpp"
#include "framework/events/Events.hpp"
#include "framework/events/Manager.hpp"
#include "helpers/ElementBuilders.hpp"
#include "platform/Engine.hpp"
#include "platform/Group.hpp"
#include "platform/Stage.hpp"

namespace iq {

View::View(App& app) : app_(app) {}

View::~View() {
    for (const auto& s : live_) s->view_ = nullptr;
}

void View::registerScene(const std::string& name, SceneFactory factory) {
    scenes_[name] = std::move(factory);
}

bool View::hasScene(const std::string& name) const { return scenes_.count(name) != 0; }

void View::registerClass(const std::string& name, LayoutClassFactory factory) {
    classes_[name] = std::move(factory);
}

bool View::hasClass(const std::string& name) const { return classes_.count(name) != 0; }

void View::forget(const Scene* scene) {
    auto it = std::find_if(live_.begin(), live_.end(),
                           [&](const ScenePtr& s) { return s.get() == scene; });
    if (it == live_.end()) return;
    (*it)->view_ = nullptr;
    // The scene may be leaving from inside its own callback: it goes at the end
    // of the frame.
    app_.engine().releaseLater(*it);
    live_.erase(it);
}

platform::DisplayPtr View::buildElement(const Table& descriptor) {
    platform::DisplayPtr obj;
    if (descriptor.has("class")) {
        const std::string cls = descriptor.get("class").toString();
        auto it = classes_.find(cls);
        if (it == classes_.end()) throw AppError("View: no layout class named " + cls);
        obj = it->second(app_, descriptor);
        if (!obj) throw AppError("View: layout class " + cls + " built nothing");
        obj->props.set("class", Value(cls));
    } else {
        obj = buildTypedElement(app_, descriptor);
        copyDescriptor(*obj, descriptor);
    }
    // Made on the stage, as every display object is until its scene takes it.
    if (!obj->parent() && !obj->removed()) app_.engine().stage().root()->insert(obj);
    return obj;
}

void View::render(const std::string& name, bool /*force*/) {
    const std::string target = SCENE_PREFIX + name;
    Manager& bus = app_.manager();
    bus.dispatchEvent(AppEvent(RENDER.began, Value(target)));

    auto found = scenes_.find(name);
    if (found == scenes_.end()) throw AppError("View: no scene named " + name);
    ScenePtr scene = found->second(app_);
    if (!scene) throw AppError("View: scene " + name + " could not be made");
    scene->view_ = this;
    scene->hook();
    live_.push_back(scene);

    auto collection = Table::make();
    try {
        SceneLayout layout = scene->layout();
        if (layout) {
            for (const auto& [key, value] : layout->entries()) {
                TablePtr d = value.asTable();
                if (!d)
                    throw AppError("View: element " + Table::keyText(key) + " of scene " + name +
                                   " is not a descriptor");
                collection->set(key, Value(buildElement(*d)));
            }
        }
    } catch (...) {
        // A scene whose render failed must not take the end of a later render for
        // its own.
        scene->leave();
        throw;
    }

    AppEvent ended(RENDER.ended, Value(target));
    ended.with(FIELD.collection, Value(collection));
    bus.dispatchEvent(ended);

    // The renderer keeps nothing: what the scenes did not take goes with this
    // reference, and scenes that left go at the end of the frame (View::forget).
    collection.reset();
    app_.data().set("scene", Value(name));
}

}  // namespace iq
