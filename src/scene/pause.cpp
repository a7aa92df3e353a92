#include "scene/pause.hpp"

#include "events.hpp"
#include "framework/events/Manager.hpp"
#include "helpers/View.hpp"

namespace iq {

void PauseScene::build(const TablePtr& /*collection*/) {
    App* a = &app();
    buildScreen("Paused", "",
                {{"Resume", [this, a] { close([a] { a->manager().dispatchEvent(GAME.resume); }); }},
                 {"Menu", [this, a] {
                      close([a] {
                          a->manager().dispatchEvent(GAME.exit);
                          View::of(*a).render("title");
                          a->manager().dispatchEvent(NAVIGATION.title);
                      });
                  }}});
}

}  // namespace iq
