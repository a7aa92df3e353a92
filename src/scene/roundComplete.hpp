// The round-complete screen over the stopped play field: a hanging tally card that counts
// the round's block, combo and fever points and the multiplier up to the round's total and
// ends with "Final Score" and a headline judging the lives the round cost. The round's
// progress is recorded and saved once, as the screen is built. The objectives shade hangs
// its handle from the top; when the round ends with every objective of the current set done
// it first comes down by itself for the rank-up, and the tally begins once the player has
// closed it. Next goes on to the next round; after round 9 it swings the carousel to the
// episode-end card.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/core/Scope.hpp"
#include "framework/util/Loop.hpp"
#include "helpers/Scene.hpp"
#include "platform/Audio.hpp"
#include "platform/Group.hpp"
#include "platform/Timers.hpp"
#include "scene/PlayScreens.hpp"

namespace iq {

class View;
class SlideView;
class EpisodeEnd;
class DropShadowText;

// The figures of a won round.
struct RoundTally {
    double blocks = 0;      // S
    double combos = 0;      // C
    double fever = 0;       // F, 1000 for each fever entered
    double multiplier = 1;  // m
    double sum() const { return blocks + combos + fever; }
    double total() const { return sum() * multiplier; }  // T
    int livesBalance = 0;   // lives now minus lives at the round's start
};

class RoundCompleteScene : public Scene {
public:
    static constexpr const char* NAME = "roundComplete";
    static constexpr int LAST_ROUND = 9;
    static constexpr double FEVER_POINTS = 1000;
    static constexpr int VOICES = 46;
    static constexpr double FADE_MS = 500;
    static constexpr double SHORT_FADE_MS = 250;
    static constexpr double LEAVE_AFTER_MS = 750;
    static constexpr const char* COUNT_SOUND = "sfx/count.mp3";

    explicit RoundCompleteScene(App& app);
    ~RoundCompleteScene() override;

    SceneLayout layout() override;

    // Reads the round's figures and moves them into the episode's counters (the round's
    // combo and fever counters are cleared).
    static RoundTally recordRound(App& app);
    // Raises `completedRound` to this round when it is further (never in episode 0);
    // whether it did.
    static bool recordProgress(App& app);
    // The headline's text key for a lives balance.
    static const char* headlineFor(int livesBalance);

    const RoundTally& tally() const { return tally_; }
    const platform::GroupPtr& card() const { return card_; }
    const std::shared_ptr<DropShadowText>& score() const { return score_; }
    const std::shared_ptr<SlideView>& carousel() const { return carousel_; }
    const std::unique_ptr<EpisodeEnd>& episodeEnd() const { return end_; }
    bool finalStep() const { return final_; }
    bool listening() const { return !handlers_.empty(); }
    const std::shared_ptr<ObjectivesPullDown>& shade() const { return shade_.shade(); }

protected:
    void build(const TablePtr& collection) override;

private:
    void intro();
    void listen();
    void tallyStep(int step);
    void caption(const std::string& text);
    void count(double target, bool sound, std::function<void()> then);
    void finalize(double fade);
    void onNext();
    void onShade(bool down);
    void secondNext();
    void cleanUp();
    void after(double ms, std::function<void()> fn);
    platform::DisplayPtr element(const char* key) const;

    TablePtr collection_;
    RoundTally tally_;
    double running_ = 0;
    platform::GroupPtr card_;
    std::shared_ptr<DropShadowText> score_;
    platform::DisplayPtr rankIcon_;
    double scoreFactor_ = 1;
    std::shared_ptr<SlideView> carousel_;
    std::unique_ptr<EpisodeEnd> end_;
    platform::SoundPtr countSound_;
    std::optional<int> countChannel_;
    LoopOp counting_;
    platform::ScopedTimer stepTimer_;
    playscreen::HostedShade shade_;
    Scope tweens_, handlers_, exitWait_;
    bool final_ = false, cleaned_ = false;
};

// Registers "roundComplete" with the renderer.
void registerRoundCompleteScene(View& view);

}  // namespace iq
