// Hit testing for touch routing: top-most first, groups after what they hold, hidden and
// transparent objects passed over unless hit-testable, masks hiding parts from touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.hpp"
#include "platform/Mask.hpp"
#include "platform/Shapes.hpp"
#include "platform/Stage.hpp"

namespace iq::platform {
namespace {

class HitTest : public ::testing::Test {
protected:
    HitTest() : engine_(options()) {}
    static EngineOptions options() {
        EngineOptions o;
        o.headless = true;
        return o;
    }
    template <class T>
    std::shared_ptr<T> listening(std::shared_ptr<T> o, std::string name) {
        o->name = std::move(name);
        o->addTouchListener([](const TouchEvent&) { return false; });
        return o;
    }
    std::vector<std::string> namesAt(double x, double y) {
        std::vector<std::string> out;
        for (auto& o : engine_.stage().objectsAt(x, y)) out.push_back(o->name);
        return out;
    }
    Group& root() { return *engine_.stage().root(); }
    Engine engine_;
};

using Names = std::vector<std::string>;

TEST_F(HitTest, TopMostFirstAndGroupsAfterTheirChildren) {
    auto bottom = listening(Rectangle::make(0, 0, 100, 100), "bottom");
    auto group = listening(Group::make(), "group");
    auto inner = listening(Rectangle::make(20, 20, 40, 40), "inner");
    auto quiet = Rectangle::make(30, 30, 10, 10);  // no listener: never listed
    group->insert(inner);
    group->insert(quiet);
    auto top = listening(Circle::make(50, 50, 10), "top");
    root().insert(bottom);
    root().insert(group);
    root().insert(top);

    EXPECT_EQ(namesAt(50, 50), (Names{"top", "inner", "group", "bottom"}));
    EXPECT_EQ(namesAt(25, 25), (Names{"inner", "group", "bottom"}));
    EXPECT_EQ(namesAt(90, 90), (Names{"bottom"}));
    EXPECT_EQ(namesAt(150, 150), Names{});

    root().insert(bottom);  // moved to the top
    EXPECT_EQ(namesAt(50, 50), (Names{"bottom", "top", "inner", "group"}));
}

TEST_F(HitTest, HiddenAndTransparentObjectsAreSkippedUnlessHitTestable) {
    auto under = listening(Rectangle::make(0, 0, 100, 100), "under");
    auto hidden = listening(Rectangle::make(0, 0, 100, 100), "hidden");
    auto clear = listening(Rectangle::make(0, 0, 100, 100), "clear");
    hidden->isVisible = false;
    clear->alpha = 0;
    root().insert(under);
    root().insert(hidden);
    root().insert(clear);
    EXPECT_EQ(namesAt(10, 10), (Names{"under"}));

    clear->isHitTestable = true;
    hidden->isHitTestable = true;
    EXPECT_EQ(namesAt(10, 10), (Names{"clear", "hidden", "under"}));

    // A hidden group hides what it holds too.
    auto g = Group::make();
    g->insert(listening(Rectangle::make(0, 0, 50, 50), "child"));
    g->isVisible = false;
    root().insert(g);
    EXPECT_EQ(namesAt(10, 10), (Names{"clear", "hidden", "under"}));
    g->isHitTestable = true;
    EXPECT_EQ(namesAt(10, 10), (Names{"child", "clear", "hidden", "under"}));
}

TEST_F(HitTest, TransformedAndRemovedObjects) {
    auto bar = listening(Rectangle::make(0, 0, 100, 10), "bar");  // centre (50, 5)
    bar->rotation = 90;                                            // now upright about (50, 5)
    root().insert(bar);
    EXPECT_EQ(namesAt(50, 40), (Names{"bar"}));
    EXPECT_EQ(namesAt(90, 5), Names{});
    bar->yScale = 0;  // squashed flat: touches pass through
    EXPECT_EQ(namesAt(50, 5), Names{});
    EXPECT_EQ(namesAt(0, 0), Names{});
    bar->yScale = 1;
    EXPECT_TRUE(bar->onStage());
    bar->removeSelf();
    EXPECT_FALSE(bar->onStage());
    EXPECT_EQ(namesAt(50, 40), Names{});
}

TEST_F(HitTest, MaskHidesPartsFromTouches) {
    auto pic = listening(Rectangle::make(0, 0, 40, 40), "pic");  // centre (20, 20)
    // A 40x40 mask whose left half is black.
    std::vector<std::uint8_t> levels(40 * 40, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 40; ++x) levels[y * 40 + x] = 255;
    pic->mask = Mask::fromLevels(40, 40, levels);
    root().insert(pic);
    EXPECT_EQ(namesAt(30, 20), (Names{"pic"}));
    EXPECT_EQ(namesAt(10, 20), Names{});
    pic->maskX = -20;  // slide the mask left: its white half now covers the left side
    EXPECT_EQ(namesAt(10, 20), (Names{"pic"}));
    EXPECT_EQ(namesAt(30, 20), Names{});  // past the mask picture: hidden
}

}  // namespace
}  // namespace iq::platform
