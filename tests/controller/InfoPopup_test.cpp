// The info cards and popup windows: the four card layouts, taps that count only once a card
// has popped in, the close cross that skips the continuation, veils that swallow every
// touch, and windows that close only by their close button.
#include "controller/InfoPopup.hpp"

#include <gtest/gtest.h>

#include "controller/PopupWindow.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "platform/Native.hpp"
#include "support/MenuFixture.hpp"

namespace iq {
namespace {

using platform::TouchPhase;
using testing::descriptor;
using testing::MenuFixture;

// Opens cards and windows in a menu app, steps frames until they can be used, taps their buttons
// and checks what closes, what is called back and what the veil keeps from the menu beneath. Cards
// open with a wait and a pop-in, except the fan prompt, which skips the wait, and they take taps
// only once listening. A menu block placed under the veil serves as a probe: its event count shows
// whether a touch got through. Closing is animated, so tests step a few frames between a tap and
// the check that something has gone.
TEST(InfoPopup, EachCardIsLaidOutByItsTitle) {
    struct Case {
        // pictureY and buttonY are offsets from the screen's centre, negative upwards; w and h are
        // the panel's size once it has fully popped in.
        const char* title;
        double w, h, pictureY, buttonY;
        const char* label;
    };
    const Case cases[] = {{"Fever Explanation", 240, 200, -45, 65, "OK"},
                          {"Hud Explanation", 240, 170, -50, 45, "OK"},
                          {"Improve your rank", 240, 210, -60, 70, "OK"},
                          {"Fan Prompt", 250, 320, -65, 110, "Join"}};
    for (const auto& c : cases) {
        MenuFixture f;
        const ScreenMetrics& m = Display::of(f.app()).metrics();
        auto card = InfoPopup::open(f.app(), c.title);
        // The fan prompt has no opening delay, so 6 frames are enough. The others need 36, which
        // is 1200 ms at 30 frames a second: the 1000 ms wait and then the pop-in.
        f.h.step(c.label == std::string("Join") ? 6 : 36);
        ASSERT_TRUE(card->listening()) << c.title;
        const platform::Rect panel = card->panel()->contentBounds();
        EXPECT_NEAR(panel.w, c.w, 0.01) << c.title;
        EXPECT_NEAR(panel.h, c.h, 0.01) << c.title;
        EXPECT_NEAR(panel.x + panel.w / 2, m.centerX, 0.01);
        EXPECT_NEAR(f.centreOf(*card->picture()).y, m.centerY + c.pictureY, 0.01) << c.title;
        EXPECT_NEAR(f.centreOf(*card->okButton()).y, m.centerY + c.buttonY, 0.01) << c.title;
        EXPECT_LE(card->paragraph()->contentBounds().w, 192 + 0.01) << c.title;
        auto label = std::dynamic_pointer_cast<TextObject>(card->okLabel());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), c.label);
        // Only the fan prompt can be declined, so only it has a cross.
        EXPECT_EQ(card->closeCross() != nullptr, std::string(c.title) == "Fan Prompt");
        // The veil covers three screens each way, so no touch gets past it.
        const platform::Rect veil = card->veil()->contentBounds();
        EXPECT_NEAR(veil.w, 3 * m.screenWidth, 0.01);
        EXPECT_NEAR(veil.h, 3 * m.screenHeight, 0.01);
    }
}

TEST(InfoPopup, OkCountsOnlyOnceTheCardHasPoppedInAndClosesBeforeTheFingerLifts) {
    MenuFixture f;
    // Stands in the corner under the veil, to show whether a touch gets past the card.
    auto block = MenuBlock::make(f.app(), *descriptor("Back", 40, 440));
    f.h.engine().stage().root()->insert(block);
    int closed = 0;
    auto card = InfoPopup::open(f.app(), "Hud Explanation", [&] { ++closed; });
    EXPECT_EQ(f.app().data().get("infoPopupShowing"), Value(true));
    f.h.step(32);  // 1000 ms wait, then popping in
    ASSERT_TRUE(card->popIn().isActive());
    f.tapOn(*card->okButton());
    EXPECT_FALSE(card->gone()) << "a tap while it pops in does nothing";
    // Lets the pop-in finish; the same tap would count from here on.
    f.h.step(5);
    ASSERT_TRUE(card->listening());
    // Beneath the veil nothing can be touched, the block in the corner included.
    f.tapOn(*block);
    EXPECT_EQ(f.count("menuBlock Back"), 0);

    f.h.step(20);
    // The centre is kept because the button shrinks and leaves the stage before the finger is
    // lifted, when it could no longer be measured.
    const platform::Point ok = f.centreOf(*card->okButton());
    f.h.touch(TouchPhase::Began, ok.x, ok.y);
    f.h.step(4);  // 100 ms shrinking, the finger still down
    EXPECT_TRUE(card->gone());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(f.app().data().get("infoPopupShowing"), Value(false));
    EXPECT_FALSE(card->onStage());
    // The late release lands where the button was and must not run the continuation a second time.
    f.h.touch(TouchPhase::Ended, ok.x, ok.y);
    f.h.step();
    EXPECT_EQ(closed, 1);
}

TEST(InfoPopup, TheFanPromptsCrossClosesWithoutTheContinuation) {
    MenuFixture f;
    int accepted = 0;
    // The continuation stands for accepting the prompt, so the count must stay 0 when the cross is
    // used.
    auto card = InfoPopup::open(f.app(), "Fan Prompt", [&] { ++accepted; });
    f.h.step(6);  // no delay for this card
    ASSERT_TRUE(card->listening());
    f.tapOn(*card->closeCross());
    f.h.step(4);
    EXPECT_TRUE(card->gone());
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(f.app().data().get("infoPopupShowing"), Value(false));
}

TEST(PopupWindow, ASocialWindowOpensTheBrowserAndStaysUntilItsCloseButton) {
    for (const char* kind : {"facebook", "twitter"}) {
        MenuFixture f;
        auto block = MenuBlock::make(f.app(), *descriptor("Back", 40, 440));
        f.h.engine().stage().root()->insert(block);
    f.h.engine().stage().root()->insert(block);
        const std::string page = std::string("https://social.test/") + kind;
        auto window = PopupWindow::open(f.app(), kind, page);
        // The button exists only after the window has had some frames to open, so it is checked
        // before it is used.
        f.h.step(16);
        ASSERT_TRUE(window->button);
        const platform::Point b = f.centreOf(*window->button);
        // Press and release go in separate frames, so that the pressed picture can be seen between
        // them.
        f.h.touch(TouchPhase::Began, b.x, b.y);
        f.h.step();
        EXPECT_TRUE(window->buttonDown->isVisible) << kind;
        f.h.touch(TouchPhase::Ended, b.x, b.y);
        f.h.step();
        EXPECT_FALSE(window->buttonDown->isVisible);
        const auto& opened = f.h.engine().native().openedUrls();
        // One tap opens the page once, and the address must be exactly the one handed to open.
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened.back(), page);
        f.h.step(10);
        EXPECT_TRUE(window->onStage()) << "still open after the browser";
        f.tapOn(*block);
        EXPECT_EQ(f.count("menuBlock Back"), 0) << "the veil takes every touch";
        f.tapOn(*window->closeButton);
        f.h.step(7);
        EXPECT_FALSE(window->onStage());
        // The same tap that was swallowed above now reaches the block, so the veil has gone with
        // the window. The count of 1 also shows that the earlier tap was not merely delayed.
        f.tapOn(*block);
        EXPECT_EQ(f.count("menuBlock Back"), 1) << "usable again";
    }
}

TEST(PopupWindow, AWebWindowRefusesAnAddressThatIsNotAWebPage) {
    MenuFixture f;
    auto window = PopupWindow::open(f.app(), "web", "file:///etc/passwd");
    // Checked before any frame is stepped: the address is refused within open itself, so no web
    // view appears even briefly.
    EXPECT_FALSE(f.h.engine().native().activeWebPopup());
    // The window object is still returned for a refused address, and its frame needs these frames
    // to leave the stage.
    f.h.step(8);
    EXPECT_FALSE(window->onStage()) << "nothing to show: the frame goes too";
}

}  // namespace
}  // namespace iq
