// The renderer's image elements on the built resource folder: sheet stills and
// clips keep the atlas's centre anchor, file images take `rp` (top left by
// default) and `width`, and frame animations play from a file list, at once or
// after their delay.
#include <gtest/gtest.h>

#include "framework/core/AppError.hpp"
#include "framework/display/DisplayFixture.hpp"
#include "helpers/FrameAnimation.hpp"
#include "helpers/View.hpp"
#include "platform/Sprite.hpp"

namespace iq {
namespace {

using platform::Prop;

// Renders one-scene layouts through the View and inspects the objects that come out. A test fills
// a table of descriptors, the fixture's `render` registers a scene factory that hands the table to
// a Holder, and the Holder's build() keeps the finished collection, in which the test looks up
// each object by its descriptor's key. The fixture keeps the latest scene, so its objects stay
// reachable while the animation test steps time forward.
class Holder : public Scene {
public:
    Holder(App& app, TablePtr layout) : Scene(app, "images"), layout_(std::move(layout)) {}
    SceneLayout layout() override { return layout_; }
    TablePtr collection;

protected:
    void build(const TablePtr& c) override { collection = c; }

private:
    TablePtr layout_;
};

struct ViewImagesTest : ::testing::Test {
    testing::DisplayFixture f;
    std::shared_ptr<Holder> scene;

    TablePtr render(TablePtr layout) {
        View& view = f.app->getOrMake<View>();
        // The lambda holds `layout` by reference, so this factory is good only for the render call
        // just below, before the method returns. Each call registers a new one over the same scene
        // name.
        view.registerScene("images", [&](App& app) {
            scene = std::make_shared<Holder>(app, layout);
            return scene;
        });
        view.render("images");
        return scene->collection;
    }
    // Wraps one descriptor as a whole layout, for tests that need a single element.
    static TablePtr layoutOf(const char* key, TablePtr d) {
        auto t = Table::make();
        t->set(key, Value(d));
        return t;
    }
};

TEST_F(ViewImagesTest, SheetImagesStayCentredWhateverTheirRp) {
    auto layout = Table::make();
    layout->set("mark", Value(Table::record({{"type", "image"},
                                             {"sheet", "img/spritesGlobal"},
                                             {"still", "checkMark"},
                                             {"rp", "cr"},
                                             {"x", 100},
                                             {"y", 50}})));
    layout->set("bomb", Value(Table::record({{"type", "image"},
                                             {"sheet", "img/spritesBlocks"},
                                             {"clip", "BombPowerup"},
                                             {"still", "sleeper"}})));
    TablePtr c = render(layout);
    auto mark = c->get("mark").as<platform::DisplayObject>();
    ASSERT_TRUE(mark);
    const platform::Rect b = mark->contentBounds();
    // x + w / 2 equals the descriptor's x of 100 only when the anchor is the middle of the image,
    // so an anchor taken from `rp` would move the bounds and fail here.
    EXPECT_NEAR(b.x + b.w / 2, 100, 0.5);
    EXPECT_NEAR(b.y + b.h / 2, 50, 0.5);
    // The field is still copied to the props, although it had no effect on the position.
    EXPECT_EQ(mark->props.get("rp").asText(), "cr");
    EXPECT_TRUE(c->get("bomb").as<platform::Sprite>());  // the clip wins over the still
}

TEST_F(ViewImagesTest, AStillTheSheetLacksIsAnError) {
    // The error has to come out of the render call itself; a layout naming an unknown still gives
    // no collection.
    EXPECT_THROW(render(layoutOf("x", Table::record({{"type", "image"},
                                                     {"sheet", "img/spritesGlobal"},
                                                     {"still", "noSuchFrameAnywhere"}}))),
                 AppError);
}

TEST_F(ViewImagesTest, FileImagesTakeTheirAnchorAndSize) {
    auto layout = Table::make();
    // This path carries the `android/` prefix and the one in `sized` doesn't; both forms must
    // load.
    layout->set(
        "plain",
        Value(Table::record(
            {{"type", "image"}, {"path", "android/img/okButton.png"}, {"x", 10}, {"y", 20}})));
    layout->set("sized", Value(Table::record({{"type", "image"},
                                              {"path", "img/okButton.png"},
                                              {"width", 80},
                                              {"height", 40},
                                              {"rp", "br"},
                                              {"x", 200},
                                              {"y", 300}})));
    TablePtr c = render(layout);
    auto plain = c->get("plain").as<platform::DisplayObject>();
    auto sized = c->get("sized").as<platform::DisplayObject>();
    ASSERT_TRUE(plain && sized);
    // With no `rp` the given x and y are the top left corner of the bounds.
    EXPECT_NEAR(plain->contentBounds().x, 10, 1e-6);
    EXPECT_NEAR(plain->contentBounds().y, 20, 1e-6);
    const platform::Rect b = sized->contentBounds();
    EXPECT_NEAR(b.w, 80, 1e-6);
    // With `br` the given point is the bottom right corner: an x of 200 and a width of 80 put the
    // left edge at 120.
    EXPECT_NEAR(b.right(), 200, 1e-6);
    EXPECT_NEAR(b.bottom(), 300, 1e-6);
}

TEST_F(ViewImagesTest, FrameAnimationsPlayFromAFileList) {
    // The count follows the list's entries, not distinct files: the same name three times makes
    // three frames.
    auto frames = Table::list({"finger", "finger", "finger"});
    auto layout = Table::make();
    layout->set("now", Value(Table::record({{"type", "image"},
                                            {"path", "android/img/intro"},
                                            {"frames", Value(frames)},
                                            {"loop", 1}})));
    layout->set("later", Value(Table::record({{"type", "image"},
                                              {"path", "android/img/intro"},
                                              {"frames", Value(frames)},
                                              {"loop", 1},
                                              {"delay", 100},
                                              {"repeats", 2}})));
    TablePtr c = render(layout);
    auto now = c->get("now").as<FrameAnimation>();
    auto later = c->get("later").as<FrameAnimation>();
    ASSERT_TRUE(now && later);
    EXPECT_EQ(now->frameCount(), 3);
    EXPECT_TRUE(now->isPlaying());
    EXPECT_FALSE(later->isPlaying());
    f.step(2);
    // Each step moves one frame on, so two steps after the render the third frame shows. The next
    // step ends the pass and leaves that last frame in place.
    EXPECT_EQ(now->currentFrame(), 3);
    f.step(1);
    EXPECT_FALSE(now->isPlaying());  // one pass
    EXPECT_EQ(now->currentFrame(), 3);
    f.step(2);  // started 100 ms after the render
    EXPECT_TRUE(later->isPlaying());
    // Five steps since the render. At one frame a step, showing frame 3 now means the first frame
    // came up with the third step.
    EXPECT_EQ(later->currentFrame(), 3);
    f.step(1);
    EXPECT_FALSE(later->isPlaying());
    f.step(1);  // and again 100 ms later
    EXPECT_TRUE(later->isPlaying());
    EXPECT_EQ(later->currentFrame(), 2);
    // Seventeen steps in all. Passes start three steps apart, so an endless repeat would stand
    // where it stood after five steps, playing its third frame. Being stopped here shows that
    // `repeats` counts the starts.
    f.step(10);  // two starts in all
    EXPECT_FALSE(later->isPlaying());
}

}  // namespace
}  // namespace iq
