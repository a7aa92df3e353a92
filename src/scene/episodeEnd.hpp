// The end of an episode, run by the round-complete screen after round 9: the episode's
// results (best score, star rating, the episode-complete flag, the star result kept for the
// run, the `episodeComplete` event, the game network's score and achievement) and the
// episode-end card that waits as the carousel's second slide. When the carousel arrives at
// the card its stars pop in, a "New Best!" stamp comes when the best was beaten, the mascot
// peeks in and stars rain from the top; the second Next flies the carousel out, ends the run
// and shows the episode select.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "platform/Group.hpp"

namespace iq {

class MrRedez;
class MenuBlock;
class SlideView;

struct EpisodeResults {
    int episode = 0;
    double points = 0;     // the episode total P, with multipliers
    double baseScore = 0;  // B, the same without them
    int goal = 0;          // G
    int stars = 1;         // n, the earned stars (1 to 3)
    int rating = 1;        // n, or 4 (the diamond) when B reaches G
    double best = 0;       // the episode's best score as stored afterwards
    bool newBest = false;
};

class EpisodeEnd {
public:
    static constexpr const char* PARTICLES = "particles";
    static constexpr double STAR_MS = 250;

    // The results of the episode now played, written to the store, the run's state and the
    // game network, and announced; the caller saves the store.
    static EpisodeResults record(App& app);
    // The game network's leaderboard and achievement titles of an episode.
    static std::string leaderboardTitle(int episode);
    static std::string achievementTitle(int episode);

    EpisodeEnd(App& app, EpisodeResults results);
    ~EpisodeEnd();
    EpisodeEnd(const EpisodeEnd&) = delete;
    EpisodeEnd& operator=(const EpisodeEnd&) = delete;

    const EpisodeResults& results() const { return results_; }
    // The card (slide 2 of the carousel).
    const platform::GroupPtr& card() const { return card_; }
    const std::vector<platform::DisplayPtr>& stars() const { return stars_; }
    const platform::DisplayPtr& stamp() const { return stamp_; }
    const std::shared_ptr<MrRedez>& mascot() const { return mascot_; }
    const platform::GroupPtr& shower() const { return shower_; }

    // Pops the stars in when the carousel first arrives at the card.
    void awaitArrival();
    // At the first Next: when the carousel has arrived, brings in the mascot, the shower,
    // the stamp and Next again; the second Next calls onSecondNext.
    void handOver(const std::shared_ptr<SlideView>& carousel, const std::shared_ptr<MenuBlock>& next,
                  std::function<void()> onSecondNext);
    // The mascot goes, the shower stops.
    void clean();

private:
    void build();
    void revealStars();
    void arrived();
    void showerFrame();

    App& app_;
    EpisodeResults results_;
    platform::GroupPtr card_, shower_;
    std::vector<platform::DisplayPtr> stars_;
    platform::DisplayPtr stamp_;
    std::shared_ptr<MrRedez> mascot_;
    std::weak_ptr<SlideView> carousel_;
    std::weak_ptr<MenuBlock> next_;
    std::function<void()> onSecondNext_;
    Scope reveal_, handOver_, tweens_;
    int frameCounter_ = 0;
    bool cleaned_ = false;
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
};

}  // namespace iq
