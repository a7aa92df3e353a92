// Playing an episode again whose nine rounds are all done is logged through analytics when
// its play field is built; a first play is not.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "controller/Game.hpp"
#include "framework/core/Data.hpp"
#include "framework/util/Inventory.hpp"
#include "helpers/View.hpp"
#include "scene/episode.hpp"
#include "support/MenuFixture.hpp"

namespace iq {
namespace {

TEST(GameReplayLog, AFinishedEpisodePlayedAgainIsLogged) {
    struct Case {
        int completedRound, episode;
        bool logged;
    };
    for (const Case& c : {Case{9, 1, true}, Case{8, 1, false}, Case{12, 1, true}, Case{12, 2, false},
                          Case{18, 2, true}, Case{1, 1, false}}) {
        testing::MenuFixture f;
        App& a = f.app();
        a.data().set("completedRound", Value(c.completedRound), true);
        a.inventory().add("episode", c.episode, true);
        View::of(a).render(EpisodeScene::NAME);
        Game::of(a).init();
        f.h.step(2);
        std::ifstream in(f.h.dataDir() / "analytics.log");
        std::stringstream s;
        s << in.rdbuf();
        const std::string line =
            "Scene: Game, Event: Replaying Episode, Episode: " + std::to_string(c.episode);
        EXPECT_EQ(s.str().find(line) != std::string::npos, c.logged)
            << c.completedRound << " / episode " << c.episode << ":\n" << s.str();
    }
}

}  // namespace
}  // namespace iq
