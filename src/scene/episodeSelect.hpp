// The episode select screen: Dod E, Episodes 1 to 4 and a social card hang as instant photos
// in the slide carousel; a knob on a slider bar under them moves the row too. A tap on the
// centred open card starts the episode's intro; on the social card it opens one of the
// maker's pages. Back and the back key return to mode select. After an episode's ninth round
// the visit first plays the reveal of the newly opened card.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Scope.hpp"
#include "helpers/Scene.hpp"
#include "platform/Group.hpp"
#include "platform/Image.hpp"
#include "platform/Input.hpp"
#include "platform/Shapes.hpp"
#include "scene/PlayScreens.hpp"
#include "platform/Tweens.hpp"
#include "view/SlideView.hpp"

namespace iq {

class View;
class EpisodeReveal;
class ObjectivesPullDown;

enum class CardState { Open, Locked, New };

// One episode's photo card as the carousel shows it.
struct EpisodeCard {
    int episode = 0;
    CardState state = CardState::Open;
    platform::GroupPtr group;
    platform::GroupPtr fallingSlide;  // the card's old look (new cards only)
    platform::DisplayPtr picture;
    platform::DisplayPtr text;
};

class EpisodeSelectScene : public Scene {
public:
    static constexpr const char* NAME = "episodeSelect";
    static constexpr int EPISODES = 5;       // Dod E and Episodes 1 to 4
    static constexpr int SOCIAL_SLIDE = 6;   // the last slide
    static constexpr double PHOTO_W = playscreen::PHOTO_W, PHOTO_H = playscreen::PHOTO_H;
    static constexpr double PICTURE_W = 225, PICTURE_H = 188;
    static constexpr double BAR_W = 180, BAR_H = 22, KNOB_W = 31, KNOB_H = 29;
    static constexpr double STEP = 0.153;  // of the bar's width between two slots
    static constexpr double CAROUSEL_TWEEN_TIME = 1000;
    static constexpr double CONTROLS_IN_MS = 250;
    static constexpr double CONTROLS_OUT_MS = 175;
    static constexpr double SHADE_DOWN_AT_MS = 400;
    static constexpr double SHADE_MS = 250;
    static constexpr double SHADE_UP_MS = 100;
    static constexpr double SHADE_HIDE = 50;
    static constexpr double BACK_RENDER_MS = 250;
    static constexpr double KNOB_SNAP_MS = 250;
    static constexpr double VEIL_IN_MS = 200, VEIL_OUT_MS = 150, VEIL_ALPHA = 0.7;

    explicit EpisodeSelectScene(App& app) : Scene(app, NAME) {}
    ~EpisodeSelectScene() override;

    SceneLayout layout() override;

    // How many episodes are open: floor(completedRound / 9) + 1 (Dod E besides).
    static int openEpisodes(double completedRound);
    // The states of the five episode cards (Dod E first) on an ordinary or a reveal visit;
    // `played` is the episode just completed (the counter `episode`).
    static std::vector<CardState> cardStates(int open, bool reveal, int played);
    // The picture of episode e's card: "img/polaroidEpisode" e [Locked|Beaten] ".jpg".
    static std::string pictureName(int episode, CardState state, bool beaten);
    // The x the knob hands the carousel for a knob standing u steps from the first slot.
    static double forwardedX(double u);

    // The knob's slot of slide i (1 to 6) and the slide whose slot is nearest to x.
    double slotX(int slide) const;
    int nearestSlide(double x) const;

    const SlideViewPtr& carousel() const { return carousel_; }
    const std::vector<EpisodeCard>& cards() const { return cards_; }
    const std::vector<platform::GroupPtr>& badges() const { return badges_; }
    const platform::GroupPtr& social() const { return social_; }
    const platform::GroupPtr& controls() const { return controls_; }
    const platform::DisplayPtr& knob() const { return knob_; }
    const platform::DisplayPtr& bar() const { return bar_; }
    const platform::DisplayPtr& veil() const { return veil_; }
    const std::shared_ptr<EpisodeReveal>& reveal() const { return reveal_; }
    const std::shared_ptr<ObjectivesPullDown>& shade() const { return shade_; }
    bool ready() const { return wired_; }
    bool cleaned() const { return cleaned_; }

    // The reveal's end: the carousel takes touches again and the controls come in.
    void controlsIn();
    // Moves the knob to the slot of a slide (quadratic in-out, the default time unless given).
    void tweenKnob(int slide, std::optional<double> ms = {});

protected:
    void build(const TablePtr& collection) override;

private:
    platform::DisplayPtr element(const char* key) const;
    EpisodeCard makeCard(int episode, CardState state);
    platform::GroupPtr makeFallingSlide(int episode);
    platform::GroupPtr makeBadge(int episode);
    platform::GroupPtr makeSocialCard();
    void addPhoto(const platform::GroupPtr& card, bool burned);
    platform::DisplayPtr makeTitle(const platform::GroupPtr& card, int episode, double alpha);
    void wire();
    void unwire();
    void onTap(const platform::TouchEvent& e);
    void tapSocial(const platform::TouchEvent& e);
    bool onKnob(const platform::TouchEvent& e);
    void forward(const platform::TouchEvent& e, platform::TouchPhase phase, double knobX);
    void onSlider(const AppEvent& e);
    void onPullDown(bool down);
    void startEpisode(int episode);
    void back();
    void controlsOut();
    void clean();
    void openLink(const char* kind, const char* constant);

    TablePtr collection_;
    SlideViewPtr carousel_;
    std::vector<EpisodeCard> cards_;
    std::vector<platform::GroupPtr> badges_;
    platform::GroupPtr social_, controls_;
    platform::DisplayPtr knob_, bar_, veil_, backBlock_;
    std::shared_ptr<EpisodeReveal> reveal_;
    std::shared_ptr<ObjectivesPullDown> shade_;
    Scope shadeScope_;  // the shade lives until the clean
    platform::TweenHandle knobTween_;
    Scope waiting_;   // the wait for the cards' drop-in
    Scope wiring_;    // what the ready screen hears (bus listeners, tweens of its controls)
    Scope afterLeave_; // the leave's own steps, which outlive the clean
    std::uint64_t knobListener_ = 0, veilListener_ = 0;
    bool knobDragging_ = false;
    bool wired_ = false;
    bool cleaned_ = false;
    bool controlsCame_ = false;
};

// Registers "episodeSelect" with the renderer.
void registerEpisodeSelectScene(View& view);

}  // namespace iq
