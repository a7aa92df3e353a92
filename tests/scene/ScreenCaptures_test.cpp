// Pictures of the screens at 640 x 960 as a player sees them, kept in <build>/captures for
// looking at: the title with its swinging light, mode select with the mascot, each info
// card and the carousel in mid-swing. Each also checks what must be there in its picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "controller/InfoPopup.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "controller/menu/MenuButton.hpp"
#include "platform/Files.hpp"
#include "platform/Native.hpp"
#include "platform/Settings.hpp"
#include "framework/display/Display.hpp"
#include "support/MenuFixture.hpp"
#include "view/MrRedezView.hpp"
#include "view/PopupWindowView.hpp"
#include "view/SlideView.hpp"

namespace iq {
namespace {

using testing::findWidget;
using testing::MenuFixture;

const std::filesystem::path SHOTS = std::filesystem::path(IQ_BINARY_DIR) / "captures";


std::filesystem::path shot(const std::string& name) {
    std::filesystem::create_directories(SHOTS);
    return SHOTS / (name + ".png");
}

// How far two pictures differ in a region (mean of the channel differences).
double difference(const test::Image& a, const test::Image& b, int x, int y, int w, int h) {
    double sum = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const auto p = a.at(i, j), q = b.at(i, j);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return sum / (3.0 * w * h);
}

TEST(ScreenCaptures, TitleWithItsSwingingLight) {
    MenuFixture f({.width = 640, .height = 960, .boot = true});
    f.h.step(100);
    ASSERT_TRUE(f.h.capture(shot("title")));
    f.h.step(30);
    ASSERT_TRUE(f.h.capture(shot("title-later")));
    const auto a = test::loadPng(shot("title")), b = test::loadPng(shot("title-later"));
    ASSERT_EQ(a.width, 640);
    // The light moves between the two pictures; the buttons stand still.
    EXPECT_GT(difference(a, b, 0, 0, 640, 960), 0.05);
    EXPECT_LT(difference(a, b, 240, 440, 200, 60), 3) << "the Play label";
    // The Play button's glass is lighter than the night sky around it.
    const auto glass = a.average(440, 440, 40, 20), sky = a.average(560, 600, 40, 40);
    EXPECT_GT(glass.r + glass.g + glass.b, sky.r + sky.g + sky.b);
}

TEST(ScreenCaptures, ModeSelectWithTheMascot) {
    MenuFixture f({.width = 640, .height = 960, .boot = true});
    f.h.step(81);
    auto play = findWidget<MenuButton>(f.h, "Play");
    ASSERT_TRUE(play);
    f.tapOn(*play);
    f.h.step(50);  // the mascot has peeked in
    ASSERT_TRUE(f.h.capture(shot("modeSelect")));
    EXPECT_TRUE(findWidget<MenuButton>(f.h, "Endless"));
    // The mascot stands on the screen and its red body shows in the picture.
    std::function<std::shared_ptr<MrRedezView>(const platform::GroupPtr&)> find =
        [&find](const platform::GroupPtr& g) -> std::shared_ptr<MrRedezView> {
        for (const auto& c : g->children()) {
            if (auto v = std::dynamic_pointer_cast<MrRedezView>(c)) return v;
            if (auto sub = std::dynamic_pointer_cast<platform::Group>(c))
                if (auto v = find(sub)) return v;
        }
        return nullptr;
    };
    auto mascot = find(f.h.engine().stage().root());
    ASSERT_TRUE(mascot);
    ASSERT_TRUE(mascot->body);
    const platform::Rect body = mascot->body->contentBounds();
    const ScreenMetrics& m = Display::of(f.app()).metrics();
    EXPECT_GT(body.w, 20);
    EXPECT_GE(body.x, m.screenLeft);
    EXPECT_LE(body.x + body.w, m.screenRight);
    EXPECT_LT(body.y, m.screenBottom) << "peeking in over the bottom edge";
    const double shown = std::min(body.y + body.h, m.screenBottom);
    const auto img = test::loadPng(shot("modeSelect"));
    const auto red = img.average(static_cast<int>((body.x + body.w / 2) * 2) - 4,
                                 static_cast<int>((body.y + shown) / 2 * 2) - 4, 8, 8);
    EXPECT_GT(red.r, red.g + 60) << "the mascot's red body";
    EXPECT_GT(red.r, red.b + 60);
}

TEST(ScreenCaptures, TheFeedbackPageInItsWindow) {
    MenuFixture f({.width = 640, .height = 960, .boot = true});
    auto& files = f.h.engine().files();
    ASSERT_TRUE(platform::Files::writeFileAtomic(files.documentsDir() / "settings.json",
                                                 R"({"site": "https://maker.test"})"));
    f.h.engine().settings().reload(files);
    f.h.step(85);
    auto feedback = findWidget<MenuBlock>(f.h, "Feedback");
    ASSERT_TRUE(feedback);
    f.tapOn(*feedback);
    f.h.step(20);
    const auto web = f.h.engine().native().activeWebPopup();
    ASSERT_TRUE(web);
    ASSERT_TRUE(f.h.capture(shot("feedback-web")));
    // The page fills the window's box and the black frame runs round it.
    std::shared_ptr<PopupWindowView> window;
    for (const auto& c : f.h.engine().stage().root()->children())
        if (auto w = std::dynamic_pointer_cast<PopupWindowView>(c)) window = w;
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->frame);
    const platform::Rect a = web->area, frame = window->frame->contentBounds();
    EXPECT_NEAR(frame.x, a.x - PopupWindowView::FRAME, 1e-6);
    EXPECT_NEAR(frame.y, a.y - PopupWindowView::FRAME, 1e-6);
    EXPECT_NEAR(frame.w, a.w + 2 * PopupWindowView::FRAME, 1e-6);
    EXPECT_NEAR(frame.h, a.h + 2 * PopupWindowView::FRAME, 1e-6);
    const auto img = test::loadPng(shot("feedback-web"));
    const auto page = img.average(static_cast<int>(a.x + a.w / 2) * 2 - 10,
                                  static_cast<int>(a.y + a.h * 0.8) * 2, 20, 10);
    const auto border = img.average(static_cast<int>(a.x + a.w / 2) * 2 - 10,
                                    static_cast<int>(a.y + a.h + PopupWindowView::FRAME / 2) * 2 - 1, 20, 2);
    EXPECT_GT(page.r + page.g + page.b, 600) << "the page's light panel";
    EXPECT_LT(border.r + border.g + border.b, 60) << "the black frame below it";
}

TEST(ScreenCaptures, TheOfflineNoteInTheWebWindow) {
    MenuFixture f({.width = 640, .height = 960, .boot = true});  // no site: offline
    f.h.step(85);
    auto feedback = findWidget<MenuBlock>(f.h, "Feedback");
    ASSERT_TRUE(feedback);
    f.tapOn(*feedback);
    f.h.step(20);
    ASSERT_TRUE(f.h.capture(shot("feedback-offline")));
}

TEST(ScreenCaptures, EachInfoCard) {
    for (const char* title : {"Hud Explanation", "Fever Explanation", "Improve your rank",
                              "Fan Prompt"}) {
        MenuFixture f({.width = 640, .height = 960, .boot = true});
        f.h.step(70);
        InfoPopup::open(f.app(), title);
        f.h.step(40);
        std::string name = title;
        for (char& ch : name)
            if (ch == ' ') ch = '-';
        ASSERT_TRUE(f.h.capture(shot("card-" + name)));
        const auto img = test::loadPng(shot("card-" + name));
        const auto panel = img.average(92, 475, 12, 10);  // inside the panel's left edge
        EXPECT_GT(panel.r, 200) << title << ": the white panel";
    }
}

TEST(ScreenCaptures, TheCarouselInMidSwing) {
    MenuFixture f({.width = 640, .height = 960, .boot = true});
    f.h.step(70);
    Display& d = Display::of(f.app());
    SlideViewOptions o;
    for (int i = 0; i < 6; ++i) {
        auto slide = d.newGroup();
        auto card = d.newImageRect(slide, i % 2 ? "img/photoBg.png" : "img/slideBg.png", {}, 200, 225);
        ASSERT_TRUE(card);
        o.slides.push_back(slide);
    }
    o.w = 200;
    o.h = 225;
    o.buffer = 60;
    o.separation = 20;
    auto view = SlideView::make(f.app(), std::move(o));
    f.h.step(14);  // the push has set them swinging
    const double angle = view->slides()[0].joint->jointAngle();
    ASSERT_TRUE(f.h.capture(shot("carousel")));
    EXPECT_GT(std::abs(angle), 1) << "swinging";
    f.h.step(60);
    ASSERT_TRUE(f.h.capture(shot("carousel-settled")));
    // Two seconds on, the damping has taken most of the swing out of every slide.
    for (std::size_t i = 0; i < view->slides().size(); ++i)
        EXPECT_LT(std::abs(view->slides()[i].joint->jointAngle()), std::abs(angle) / 2) << "slide " << i;
}

}  // namespace
}  // namespace iq
