/*
 * Leads from a list of scene names to a render by one of two ways. With exactly one name, build
 * goes on at once and makes no buttons; otherwise it fills a group on the stage and a released
 * button hands over to choose. Both ways call leave before rendering.
 */
#include "scene/layout.hpp"

#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "helpers/View.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Shapes.hpp"
#include "platform/Stage.hpp"

namespace iq {

const std::vector<std::string>& layoutIndex() {
    static const std::vector<std::string> index{"title"};
    return index;
}

LayoutScene::~LayoutScene() {
    if (buttons_) Display::remove(buttons_);
}

void LayoutScene::build(const TablePtr& /*collection*/) {
    if (names_.size() == 1) {
        // Nothing to choose: go straight on once this render has ended.
        const std::string only = names_.front();
        // The view is fetched and the name copied before leave, so the render needs nothing from
        // this scene.
        View& view = app().getOrMake<View>();
        leave();
        view.render(only);
        return;
    }
    Display& d = app().get<Display>();
    const ScreenMetrics& m = d.metrics();
    buttons_ = d.newGroup();
    app().engine().stage().root()->insert(buttons_);
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // Buttons are 35 high on a spacing of 60, which leaves gaps of 25.
        const double y = m.screenTop + BUTTON_SPACING * static_cast<double>(i + 1);
        auto button = d.newRoundedRect(buttons_, m.centerX, y, m.screenWidth * 0.8, BUTTON_HEIGHT,
                                       BUTTON_RADIUS, "c");
        if (!button) continue;
        DisplayMethods::setFillColor(button, 100, 100, 100);
        button->name = names_[i];
        d.newText(buttons_, names_[i], m.centerX, y, Value(), LABEL_SIZE, "c");
        const std::string name = names_[i];
        // Each phase is answered with true, but only the release chooses.
        button->addTouchListener([this, name](const platform::TouchEvent& e) {
            if (e.phase == platform::TouchPhase::Ended) choose(name);
            return true;
        });
    }
}

// Resetting the group after its removal keeps the destructor from removing it again.
void LayoutScene::choose(const std::string& name) {
    View& view = app().getOrMake<View>();
    if (buttons_) Display::remove(buttons_);
    buttons_.reset();
    leave();
    view.render(name);
}

ScenePtr makeLayoutScene(App& app) { return std::make_shared<LayoutScene>(app, layoutIndex()); }

void registerLayoutScene(View& view) { view.registerScene(LayoutScene::NAME, &makeLayoutScene); }

}  // namespace iq
