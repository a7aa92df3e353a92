// The scene renderer: `render` makes a scene by name, builds the elements of
// its layout (texts, rectangles, images, or objects of the layout classes),
// announces the build on the bus as render/began and render/ended (the latter
// carrying the built collection) and records the scene's name in the store. It
// never removes the previous screen.
//
//   View& view = app.getOrMake<View>();
//   view.registerScene("title", makeTitleScene);
//   view.registerClass("MenuBlock", [](App& a, const Table& d) { ... });
//   view.render("title");
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/u.hpp"
#include "helpers/LayoutClass.hpp"
#include "helpers/Scene.hpp"
#include "platform/DisplayObject.hpp"
#include "platform/Value.hpp"

namespace iq {

using SceneFactory = std::function<ScenePtr(App& app)>;

class View : public Object {
public:
    static constexpr const char* SCENE_PREFIX = "com.scene.";
    static constexpr const char* KEY = "View";  // its name in the registry

    explicit View(App& app);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The App's renderer is made on first use and kept in its registry:
    // app.getOrMake<View>(). Kept for callers written before App::getOrMake.
    static View& of(App& app) { return app.getOrMake<View>(); }

    void registerScene(const std::string& name, SceneFactory factory);
    bool hasScene(const std::string& name) const;
    // As in a build without that screen (tests of the screens that lead to it).
    void unregisterScene(const std::string& name) { scenes_.erase(name); }
    void registerClass(const std::string& name, LayoutClassFactory factory);
    bool hasClass(const std::string& name) const;

    // Renders the scene `name`. `force` only matters to the live-layout mode,
    // which the game does not use. Throws AppError for an unknown scene, class or
    // element type, a missing sheet frame or an unreadable image: `began` has
    // then gone out, `ended` has not, the store's `scene` is unchanged and the
    // elements built so far stay on stage.
    void render(const std::string& name, bool force = false);

    // Builds one descriptor as render does (for scenes that build parts
    // themselves).
    platform::DisplayPtr buildElement(const Table& descriptor);

    // Scenes made and not yet left.
    std::size_t liveScenes() const { return live_.size(); }
    // The latest made of the live scenes of a class, or null.
    template <class T>
    std::shared_ptr<T> latest() const {
        for (auto it = live_.rbegin(); it != live_.rend(); ++it)
            if (auto s = std::dynamic_pointer_cast<T>(*it)) return s;
        return nullptr;
    }

private:
    friend class Scene;
    void forget(const Scene* scene);

    App& app_;
    std::map<std::string, SceneFactory> scenes_;
    std::map<std::string, LayoutClassFactory> classes_;
    std::vector<ScenePtr> live_;
};

}  // namespace iq
