// The developer's scene chooser: one listed scene is rendered at once; several get one grey
// button each, and releasing a button renders its scene and takes the buttons away.
#include <gtest/gtest.h>

#include "framework/display/Display.hpp"
#include "helpers/SceneRig.hpp"
#include "helpers/View.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Shapes.hpp"
#include "scene/layout.hpp"

namespace iq {
namespace {

// A scene that builds nothing visible and only logs its name, so the log shows which scenes were
// rendered and in what order.
class Probe : public Scene {
public:
    Probe(App& app, std::string name, std::vector<std::string>& log)
        : Scene(app, std::move(name)), log_(log) {}

protected:
    void build(const TablePtr&) override { log_.push_back(name()); }

private:
    std::vector<std::string>& log_;
};

// Registers probes "a" and "b"; a test then calls listing() before rendering the chooser, since
// that registers the chooser's factory.
struct LayoutTest : ::testing::Test {
    testing::SceneRig rig;
    View& view = rig.app->getOrMake<View>();
    std::vector<std::string> built;
    // Null until the factory from listing() runs. Holding it here keeps the scene readable after
    // it has left.
    std::shared_ptr<LayoutScene> chooser;

    void SetUp() override {
        std::error_code ec;
        // The overload with an error code reports a failed copy without throwing, and without the
        // recursive option it takes only the files directly in fonts.
        std::filesystem::copy(std::filesystem::path(IQ_RESOURCE_DIR) / "fonts", rig.dir / "fonts",
                              ec);
        for (const char* n : {"a", "b"})
            view.registerScene(n, [this, n](App& app) {
                // The name is captured by value because the factory runs after the loop has ended.
                return std::make_shared<Probe>(app, n, built);
            });
    }
    void listing(std::vector<std::string> names) {
        view.registerScene(LayoutScene::NAME, [this, names](App& app) {
            chooser = std::make_shared<LayoutScene>(app, names);
            return chooser;
        });
    }
};

TEST_F(LayoutTest, OneListedSceneIsRenderedAtOnce) {
    listing({"b"});
    view.render(LayoutScene::NAME);
    // "a" is registered too but not listed, so it must not be built.
    EXPECT_EQ(built, (std::vector<std::string>{"b"}));
    EXPECT_TRUE(chooser->left());
    EXPECT_EQ(layoutIndex(), (std::vector<std::string>{"title"}));
}

TEST_F(LayoutTest, ReleasingAButtonRendersItsScene) {
    listing({"a", "b"});
    view.render(LayoutScene::NAME);
    // Nothing is built while two scenes are on offer, so the later entry can only come from the
    // button.
    ASSERT_TRUE(built.empty());
    const ScreenMetrics& m = rig.app->get<Display>().metrics();
    std::vector<std::shared_ptr<platform::RoundedRectangle>> buttons;
    for (const auto& c : chooser->buttons()->children())
        if (auto r = std::dynamic_pointer_cast<platform::RoundedRectangle>(c)) buttons.push_back(r);
    ASSERT_EQ(buttons.size(), 2u);
    // The second button is centred 120 below the screen's top and takes 80 % of its width: 256 on
    // a screen 320 wide.
    EXPECT_NEAR(buttons[1]->contentBounds().y + buttons[1]->contentBounds().h / 2,
                m.screenTop + 120, 0.5);
    EXPECT_NEAR(buttons[1]->contentBounds().w, m.screenWidth * 0.8, 0.5);

    auto& input = rig.engine->input();
    // Press and release are queued at the same point, on the second button's centre, and one step
    // handles both.
    input.queueTouch(platform::TouchPhase::Began, m.centerX, m.screenTop + 120);
    input.queueTouch(platform::TouchPhase::Ended, m.centerX, m.screenTop + 120);
    rig.engine->step();
    EXPECT_EQ(built, (std::vector<std::string>{"b"}));
    EXPECT_TRUE(chooser->left());
    EXPECT_EQ(chooser->buttons(), nullptr);
}

}  // namespace
}  // namespace iq
