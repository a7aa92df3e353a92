// The gallery's shade: a paper shade that slides down from the top of the screen with the
// sixteen monster kinds in a 4 × 4 grid. A kind the player has met shows its animated
// picture and opens its card when touched; any other shows a question block.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controller/GridHelper.hpp"
#include "framework/core/Scope.hpp"
#include "framework/u.hpp"
#include "helpers/LayoutClass.hpp"
#include "platform/Group.hpp"
#include "platform/Tweens.hpp"
#include "view/MonsterPopup.hpp"
#include "view/MonstersAnimation.hpp"
#include "view/WindowShadeView.hpp"

namespace iq {

class View;

class MonstersPullDown : public platform::Group, public Cleanable {
public:
    static constexpr const char* CLASS_NAME = "MonstersPullDown";
    static constexpr const char* LOOP_GROUP = "monstersPullDown";
    static constexpr double IN_MS = 300;
    static constexpr double OUT_MS = 250;
    static constexpr double VOICE_AT_MS = 450;
    // The part of the shade that shows before it comes down.
    static constexpr double PEEK = 50;
    static constexpr double MET_SCALE_UP = 0.26;
    static constexpr double UNMET_SCALE_DOWN = 0.065;
    static constexpr double GRID_SIZE = 342;

    // One place of the grid.
    struct Cell {
        std::string name;
        int hits = 0;
        bool unlocked = false;
        platform::DisplayPtr view;  // the kind's picture or the question block
        MonsterIdlePtr idle;        // met kinds only
        ListenerId touch = 0;
    };

    explicit MonstersPullDown(App& app) : app_(app) {}
    // The shade, built and placed above the screen with only its lowest 50 points showing.
    static std::shared_ptr<MonstersPullDown> make(App& app);
    // The renderer's layout class (the descriptor is not used).
    static platform::DisplayPtr fromLayout(App& app, const Table& descriptor);
    static void registerClass(View& view);

    // Whether a kind of the catalogue counts as met: the rounds before it are at most the
    // store's completedRound, less one while the HUD explanation has not been shown.
    static bool met(App& app, const std::string& kind);

    // Slides down in 300 ms; then the cells take touches and the met kinds move.
    void animateIn(std::function<void()> onDone = {});
    // Slides up out of sight in 250 ms (an open card with it); then onDone.
    void animateOut(std::function<void()> onDone = {});
    // Stops the cells, cleans an open card and removes the shade.
    void clean() override;

    bool down() const { return down_; }
    bool popup() const { return popup_; }
    // The cells by gallery place (index 0 is place 1).
    const std::vector<Cell>& cells() const { return cells_; }
    const MonsterPopupPtr& card() const { return card_; }
    const platform::GroupPtr& grid() const { return grid_; }
    const platform::DisplayPtr& title() const { return title_; }
    const platform::DisplayPtr& subtitle() const { return subtitle_; }
    const std::shared_ptr<WindowShadeView>& backdrop() const { return backdrop_; }

private:
    void build();
    Cell makeCell(const std::string& kind, int hits);
    void listen();
    void stopCells();
    bool onCell(std::size_t index, const platform::TouchEvent& e);

    App& app_;
    std::shared_ptr<WindowShadeView> backdrop_;
    platform::DisplayPtr title_, subtitle_;
    platform::GroupPtr grid_;
    std::vector<Cell> cells_;
    MonsterPopupPtr card_;
    Scope scope_;  // the voice timer and the slides
    bool down_ = false, popup_ = false, cleaned_ = false;
};

using MonstersPullDownPtr = std::shared_ptr<MonstersPullDown>;

}  // namespace iq
