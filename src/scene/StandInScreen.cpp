#include "scene/StandInScreen.hpp"

#include "KeyRouter.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "helpers/View.hpp"
#include "model/Translations.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Shapes.hpp"
#include "platform/Stage.hpp"
#include "scene/gameOver.hpp"
#include "scene/pause.hpp"
#include "scene/roundComplete.hpp"

namespace iq {

namespace {
constexpr double BUTTON_W = 150, BUTTON_H = 40, BUTTON_GAP = 56;
}

StandInScreen::~StandInScreen() {
    if (screen_) Display::remove(screen_);
}

platform::DisplayPtr StandInScreen::button(const std::string& key) const {
    for (const auto& b : buttons_)
        if (b->name == key) return b;
    return nullptr;
}

void StandInScreen::buildScreen(const std::string& titleKey, const std::string& line,
                                std::vector<StandInButton> buttons) {
    Display& d = Display::of(app());
    const ScreenMetrics& m = d.metrics();
    const Value font = app().data().get("handFont");
    screen_ = d.newGroup();
    screen_->name = name();
    auto veil = d.newRect(screen_, m.screenLeft, m.screenTop, m.screenWidth, m.screenHeight);
    veil->setFillColor({0, 0, 0, 255});
    veil->alpha = VEIL_ALPHA;
    veil->addTouchListener([](const platform::TouchEvent&) { return true; });  // play stays still

    auto title = d.newText(screen_, translate(app(), titleKey), m.centerX, m.centerY - 120, font, 44);
    title->setTextColor(255, 255, 255);
    if (!line.empty()) {
        auto text = d.newText(screen_, line, m.centerX, m.centerY - 70, font, 22);
        text->setTextColor(255, 240, 200);
    }
    double y = m.centerY;
    for (auto& spec : buttons) {
        auto group = d.newGroup();
        group->name = spec.key;
        auto face = d.newRoundedRect(group, 0, 0, BUTTON_W, BUTTON_H, 10);
        face->setFillColor({240, 170, 40, 255});
        face->setStrokeColor({60, 40, 20, 255});
        face->strokeWidth = 2;
        auto label = d.newText(group, translate(app(), spec.key), 0, 0, font, 24);
        label->setTextColor(255, 255, 255);
        group->x = m.centerX;
        group->y = y;
        y += BUTTON_GAP;
        screen_->insert(group);
        auto act = spec.act;
        std::weak_ptr<platform::DisplayObject> weak = group;
        group->addTouchListener([this, act, weak](const platform::TouchEvent& t) {
            auto me = weak.lock();
            if (closing_ || !me) return true;
            if (t.phase == platform::TouchPhase::Ended && me->hitTest(t.x, t.y)) act();
            return true;
        });
        buttons_.push_back(group);
    }
    d.stage().root()->insert(screen_);
    if (!buttons.empty()) {
        auto first = buttons.front().act;
        setNavButton(app(), [this, first](const platform::KeyEvent& k) {
            if (k.keyName == "back" && k.phase == platform::KeyPhase::Down && !closing_) first();
            return true;
        });
    }
}

void StandInScreen::close(std::function<void()> then) {
    if (closing_) return;
    closing_ = true;
    clearNavButton(app());
    auto self = shared_from_this();
    DisplayMethods::of(app()).fadeOut(screen_, FADE_OUT_MS, [self, then] {
        if (then) then();
        self->leave();
    });
}

void registerStandInScreens(View& view) {
    view.registerScene(PauseScene::NAME, [](App& a) { return std::make_shared<PauseScene>(a); });
    view.registerScene(RoundCompleteScene::NAME,
                       [](App& a) { return std::make_shared<RoundCompleteScene>(a); });
    view.registerScene(GameOverScene::NAME, [](App& a) { return std::make_shared<GameOverScene>(a); });
}

}  // namespace iq
