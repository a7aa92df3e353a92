#include "scene/gameOver.hpp"

#include "events.hpp"
#include "framework/events/Manager.hpp"
#include "helpers/View.hpp"

namespace iq {

void GameOverScene::build(const TablePtr& /*collection*/) {
    App* a = &app();
    buildScreen("Game Over", "",
                {{"Replay", [this, a] { close([a] { a->manager().dispatchEvent(GAME.replay); }); }},
                 {"Home", [this, a] {
                      close([a] {
                          a->manager().dispatchEvent(GAME.exit);
                          View::of(*a).render("title");
                      });
                  }}});
}

}  // namespace iq
