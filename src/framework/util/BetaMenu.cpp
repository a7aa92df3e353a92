// The debug menu of the developer tools: a dark disc of four sectors around the screen
// centre; releasing a finger over a sector runs its tool.
#include <cmath>

#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/util/Beta.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Stage.hpp"

namespace iq {

namespace {

constexpr double SECTOR_DEAD_ZONE = 40;
constexpr double GLOW_FADE_MS = 200;
constexpr double MENU_FADE_MS = 500;

// Takes alpha from 0 to 1 and scales it to the 0 to 255 range that Color uses here: 0.25 becomes
// 63.75.
platform::Color white(double alpha) { return {255, 255, 255, alpha * 255}; }

}  // namespace

// With the centre at (160, 240), (250, 240) is right of 200 and gives 2. (250, 300) is also below
// 280, so the later vertical test changes it to 3. (190, 250) is within 40 on both axes and gives
// 0.
int Beta::sectorAt(double centerX, double centerY, double x, double y) {
    int sector = 0;
    if (x < centerX - SECTOR_DEAD_ZONE) sector = 4;
    if (x > centerX + SECTOR_DEAD_ZONE) sector = 2;
    // The vertical test wins on the diagonals.
    if (y > centerY + SECTOR_DEAD_ZONE) sector = 3;
    if (y < centerY - SECTOR_DEAD_ZONE) sector = 1;
    return sector;
}

// A closed menu stays built and is merely invisible, so testing menu_ alone would not tell whether
// it is open.
bool Beta::menuShown() const { return menu_ && menu_->isVisible && !menu_->removed(); }

// Runs once; openMenu shows the same group again later. Children are drawn in the order they are
// added, so the veil comes first and the glows last.
void Beta::buildMenu() {
    Display& d = app().get<Display>();
    const ScreenMetrics& m = d.metrics();
    const double cx = m.centerX, cy = m.centerY;
    menu_ = d.newGroup();

    // Covers the whole screen so that touches outside the disc reach menuTouch as well. It is kept
    // in veil_ because openMenu gives it the focus.
    auto veil = d.newRect(menu_, m.screenLeft, m.screenTop, m.screenWidth, m.screenHeight);
    veil->setFillColor({0, 0, 0, 100});
    veil->addTouchListener([this](const platform::TouchEvent& e) { return menuTouch(e); });
    veil_ = veil;

    // Radii run from 110 down to 101 while alpha rises from 0.03 to 0.3, which makes a soft rim
    // around the disc of radius 100.
    for (int i = 1; i <= 10; ++i)
        d.newCircle(menu_, cx, cy, 111 - i)->setFillColor(white(0.03 * i));
    d.newCircle(menu_, cx, cy, 100)->setFillColor({0, 0, 0, 0.85 * 255});
    auto ring = d.newCircle(menu_, cx, cy, 30);
    ring->setFillColor({0, 0, 0, 0});
    ring->setStrokeColor(white(1));
    ring->strokeWidth = 1;
    ring->alpha = 0.25;

    // Separators on the diagonals between the sectors.
    for (double deg : {45.0, 135.0, 225.0, 315.0}) {
        // Each line runs from the inner ring, radius 30, to the disc's edge, radius 100. At 45
        // degrees that is from about (21, 21) to (71, 71) off the centre.
        double a = deg * M_PI / 180;
        auto line = d.newLine(menu_, cx + 30 * std::cos(a), cy + 30 * std::sin(a),
                              cx + 100 * std::cos(a), cy + 100 * std::sin(a));
        if (line) {
            line->setStrokeColor(white(1));
            line->strokeWidth = 1;
            line->alpha = 0.25;
        }
    }

    // Glows of the sectors 1 (top), 2 (right), 3 (bottom), 4 (left).
    const double dx[5] = {0, 0, 65, 0, -65};
    // Index 0 is the centre, which has no glow, so the arrays can be indexed by sector number and
    // glows_[0] stays null.
    const double dy[5] = {0, -65, 0, 65, 0};
    for (int s = 1; s <= 4; ++s) {
        auto glow = d.newGroup();
        for (int i = 1; i <= 10; ++i)
            d.newCircle(glow, 0, 0, 38 - 3 * (i - 1))->setFillColor(white(0.015 * i));
        glow->x = cx + dx[s];
        glow->y = cy + dy[s];
        // Top and bottom glows are flattened vertically, left and right ones horizontally, to fit
        // their sectors.
        if (s == 1 || s == 3)
            glow->yScale = 0.6;
        else
            glow->xScale = 0.6;
        glow->alpha = 0;
        menu_->insert(glow);
        glows_[s] = glow;
        glowOn_[s] = false;
    }
}

// Flips the recorded state first and fades towards it, so glowOn_ is already the new state while
// the tween still runs.
void Beta::toggleGlow(int sector) {
    if (sector < 1 || sector > 4 || !glows_[sector]) return;
    glowOn_[sector] = !glowOn_[sector];
    platform::TweenParams p;
    p.set(platform::Prop::Alpha, glowOn_[sector] ? 1 : 0);
    p.time = GLOW_FADE_MS;
    app().get<Transition>().to(glows_[sector], p);
}

// Clears the sector and the armed close but leaves the glows as they were.
void Beta::openMenu() {
    holdTimer_ = platform::ScopedTimer{};
    if (!menu_) buildMenu();
    sector_ = 0;
    closeArmed_ = false;
    menu_->isVisible = true;
    menu_->alpha = 0;
    app().engine().stage().root()->insert(menu_);  // on top of everything
    app().get<DisplayMethods>().fadeIn(menu_, MENU_FADE_MS);
    // The finger that opened the menu is still down: its release belongs to the menu.
    if (app().engine().input().touchDown()) app().get<DisplayMethods>().setStageFocus(veil_);
}

// Returns false while the menu is hidden. Began and Moved keep sector_ up to date; the release
// acts on that last sector and does not look at its own position.
bool Beta::menuTouch(const platform::TouchEvent& e) {
    using platform::TouchPhase;
    if (!menuShown()) return false;
    const ScreenMetrics& m = app().get<Display>().metrics();
    auto& methods = app().get<DisplayMethods>();
    if (e.phase == TouchPhase::Began || e.phase == TouchPhase::Moved) {
        if (e.phase == TouchPhase::Began) methods.setStageFocus(e.target);
        int now = sectorAt(m.centerX, m.centerY, e.x, e.y);
        // A glow answers the finger entering its sector.
        if (now != sector_ || e.phase == TouchPhase::Began) {
            // A drag from the top to the right flips both glows, but the release acts for sector 2
            // alone, which runs no tool.
            if (now != 0) toggleGlow(now);
            sector_ = now;
        }
        return true;
    }
    methods.removeStageFocus();
    switch (sector_) {
        case 1: toggleOverlay(); break;
        case 4: togglePrintWindow(); break;
        case 3:
            // Sector 3 has no tool either; its glow is just put out on release.
            if (glowOn_[3]) toggleGlow(3);
            break;
        case 0:
            // Closing takes two releases at the centre. The finger that opened the menu usually
            // lifts there first, and that release only arms the close; without this step the menu
            // would vanish as soon as it was let go.
            if (!closeArmed_) {
                closeArmed_ = true;
            } else {
                // The weak pointer lets the fade's callback do nothing if the menu was destroyed
                // meanwhile. Visibility goes off only when the fade ends, otherwise there would be
                // nothing to see fading.
                platform::WeakDisplay menu = menu_;
                methods.fadeOut(menu_, MENU_FADE_MS, [menu] {
                    if (auto m = menu.lock()) m->isVisible = false;
                });
            }
            break;
        default: break;
    }
    return true;
}

}  // namespace iq
