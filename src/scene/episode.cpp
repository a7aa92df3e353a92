/*
 * Describes the play field as a list of layout entries, four walls and a background, and hands the
 * built result to the game. This scene lives only for the build: once the collection is ready,
 * build passes it to Game in a direct call and then leaves. That order matters, because Game must
 * have received the field before the scene gives it up.
 */
#include "scene/episode.hpp"

#include "config.hpp"
#include "controller/Game.hpp"
#include "events.hpp"
#include "framework/core/Platform.hpp"
#include "framework/display/Display.hpp"
#include "framework/events/Events.hpp"
#include "framework/util/Inventory.hpp"
#include "helpers/View.hpp"

namespace iq {

SceneLayout EpisodeScene::layout() {
    const ScreenMetrics& m = Display::of(app()).metrics();
    // Extra distance of the side walls from the screen edge. With screenLeft and screenX at 0, the
    // left wall's x is -9 on an iPad and -5 elsewhere; the right wall mirrors it.
    const double d = app().platform().record().isIpad() ? 5 : 1;
    const double hud = GameConstants::of(app()).hudHeight;
    auto wall = [](const char* position, double x, double y, double w, double h, double alpha) {
        return Value(Table::record({{"class", Value("Wall")},
                                    {"position", Value(position)},
                                    {"x", Value(x)},
                                    {"y", Value(y)},
                                    {"width", Value(w)},
                                    {"height", Value(h)},
                                    {"alpha", Value(alpha)}}));
    };
    SceneLayout l = Table::make();
    l->push(wall("top", m.centerX, m.screenTop - 83, m.screenWidth, hud, 0));
    l->push(wall("left", m.screenLeft - d - m.screenX - 4, m.screenTop - 10, 20, m.screenHeight + 50, 0));
    l->push(wall("right", m.screenRight + d + m.screenX + 4, m.screenTop - 10, 20, m.screenHeight + 50,
                 0));
    // Kept in a variable because this wall also needs a name. Unlike the other three it has alpha
    // 1, and at twice the screen's width it reaches past both sides.
    auto bottom = wall("bottom", m.centerX, m.screenBottom + 20, m.screenWidth * 2, 200, 1);
    bottom.asTable()->set("name", Value("resetBlock"));
    l->push(bottom);
    // The episode number is read from the inventory when the layout is made, so it must be set
    // before this scene is shown.
    l->push(Value(Table::record({{"class", Value("Background")},
                                 {"episode", Value(app().inventory().number("episode"))}})));
    return l;
}

void EpisodeScene::build(const TablePtr& collection) {
    AppEvent ended(RENDER.ended);
    ended.with(FIELD.collection, Value(collection));
    Game::of(app()).onRender(ended);
    leave();  // the round controller owns the field now
}

void registerEpisodeScene(View& view) {
    view.registerScene(EpisodeScene::NAME, [](App& a) { return std::make_shared<EpisodeScene>(a); });
}

}  // namespace iq
