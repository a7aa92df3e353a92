#include "scene/roundComplete.hpp"

#include <string>

#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/events/Manager.hpp"
#include "framework/util/Inventory.hpp"
#include "helpers/View.hpp"
#include "model/EpisodeTable.hpp"
#include "model/Episodes.hpp"

namespace iq {

double RoundCompleteScene::roundSum(App& app) {
    Inventory& inv = app.inventory();
    return inv.number("score") + inv.number("comboValue") +
           FEVER_POINTS * inv.number("feverEntered");
}

void RoundCompleteScene::build(const TablePtr& /*collection*/) {
    App* a = &app();
    Inventory& inv = a->inventory();
    const double sum = roundSum(*a);
    const double total = sum * a->data().get("multiplier").asNumber(1);
    inv.add("episodePoints", total);
    inv.add("baseScore", sum);
    inv.add("feverEntered", 0, true);
    inv.add("comboValue", 0, true);
    a->data().set("combos", Value(0), true);

    const int round = static_cast<int>(inv.number("round"));
    const std::string line = std::to_string(static_cast<long long>(total));
    if (round < LAST_ROUND) {
        buildScreen("Round Clear!", line,
                    {{"Next", [this, a] { close([a] { a->manager().dispatchEvent(GAME.nextRound); }); }}});
        return;
    }
    const int episode = static_cast<int>(inv.number("episode"));
    const ScoreSheet sheet{Episodes::goal(episode)};
    a->manager().dispatchEvent(AppEvent(GAME.episodeComplete)
                                   .with("episode", Value(episode))
                                   .with("stars", Value(sheet.starsFor(inv.number("baseScore")))));
    buildScreen("Round Clear!", line, {{"Next", [this, a] {
                                            close([a] {
                                                a->manager().dispatchEvent(GAME.exit);
                                                View& v = View::of(*a);
                                                v.render(v.hasScene("episodeSelect") ? "episodeSelect"
                                                                                     : "title");
                                            });
                                        }}});
}

}  // namespace iq
