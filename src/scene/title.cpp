#include "scene/title.hpp"

#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "helpers/View.hpp"
#include "platform/Engine.hpp"
#include "platform/Stage.hpp"

namespace iq {

TitleScene::~TitleScene() {
    if (screen_) Display::remove(screen_);
}

void TitleScene::build(const TablePtr& /*collection*/) {
    cameFrom_ = app().data().get("scene").textOr("");
    Display& d = app().get<Display>();
    screen_ = d.newGroup();
    app().engine().stage().root()->insert(screen_);
    auto name = d.newText(screen_, GAME_NAME, d.metrics().centerX, d.metrics().centerY, Value(),
                          NAME_SIZE, "c");
    if (name) name->name = "gameName";
}

ScenePtr makeTitleScene(App& app) { return std::make_shared<TitleScene>(app); }

void registerTitleScene(View& view) { view.registerScene(TitleScene::NAME, &makeTitleScene); }

}  // namespace iq
