// The wrapped constructors: anchors, placement, texts with font offsets and scaled sizes,
// colour strings, the multi-object insert, the safe remove and paragraphs.
#include <gtest/gtest.h>

#include "DisplayFixture.hpp"
#include "framework/display/Fonts.hpp"
#include "framework/display/ReferencePoints.hpp"
#include "platform/Text.hpp"

namespace iq {
namespace {

using platform::DisplayPtr;

// The content-coordinate bounds of an object.
platform::Rect bounds(const DisplayPtr& o) { return o->contentBounds(); }

// Rectangles stand by their top left corner when no code is given, rounded rectangles and circles
// by their centre. A code that is not known gives the centre even for a rectangle, so it does not
// act like a missing one.
TEST(DisplayTest, ShapesStandByTheirDefaultAnchors) {
    testing::DisplayFixture f;
    Display& d = f.display();
    struct Case {
        const char* label;
        DisplayPtr obj;
        // With "c" the corner lies half the size before the position: 10 - 100/2 = -40 and 20 -
        // 50/2 = -5. With "br" it lies the whole size before it: 10 - 100 = -90 and 20 - 50 = -30.
        // A circle at 50, 60 with radius 10 starts at 40, 50.
        double left, top;  // expected top left corner in content coordinates
    };
    const Case cases[] = {
        {"rect, no code: top left", d.newRect(10, 20, 100, 50), 10, 20},
        {"rect, c", d.newRect(10, 20, 100, 50, "c"), -40, -5},
        {"rect, br", d.newRect(10, 20, 100, 50, "br"), -90, -30},
        {"rect, unknown code: centre", d.newRect(10, 20, 100, 50, "zz"), -40, -5},
        {"rounded rect, no code: centre", d.newRoundedRect(100, 100, 40, 20, 5), 80, 90},
        {"rounded rect, tl", d.newRoundedRect(100, 100, 40, 20, 5, "tl"), 100, 100},
        {"circle, no code: centre", d.newCircle(50, 60, 10), 40, 50},
        {"circle, tl", d.newCircle(50, 60, 10, "tl"), 50, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A failed ASSERT leaves the test here, before bounds() would dereference an empty
        // pointer.
        ASSERT_TRUE(c.obj);
        EXPECT_NEAR(bounds(c.obj).x, c.left, 1e-9);
        EXPECT_NEAR(bounds(c.obj).y, c.top, 1e-9);
    }
}

// The position is read in the parent's coordinates while bounds() answers in content coordinates,
// so the group's own position is added: 100 + 10 = 110 and 200 + 20 = 220.
TEST(DisplayTest, ShapesInAParentStandInItsCoordinates) {
    testing::DisplayFixture f;
    Display& d = f.display();
    auto g = d.newGroup();
    g->x = 100;
    g->y = 200;
    auto r = d.newRect(g, 10, 20, 100, 50);
    auto c = d.newRect(g, 10, 20, 100, 50, "c");
    EXPECT_EQ(r->parent(), g.get());
    EXPECT_NEAR(bounds(r).x, 110, 1e-9);
    EXPECT_NEAR(bounds(r).y, 220, 1e-9);
    // The centred rectangle starts half its size earlier, at 60, 195. Adding 50 and 25 gives its
    // centre, which falls on the same point as the other's corner.
    EXPECT_NEAR(bounds(c).x + 50, 110, 1e-9);
    EXPECT_NEAR(bounds(c).y + 25, 220, 1e-9);
}

// The coordinates of a line are its end points, so an anchor code must not shift what is drawn:
// the bounds still run from x 10 to x 50.
TEST(DisplayTest, LinesKeepTheirPointsWhateverTheAnchor) {
    testing::DisplayFixture f;
    auto l = f.display().newLine(10, 10, 50, 30, "tl");
    ASSERT_TRUE(l);
    EXPECT_NEAR(bounds(l).x, 10, 1e-9);
    EXPECT_NEAR(bounds(l).y, 10, 1e-9);
    EXPECT_NEAR(bounds(l).right(), 50, 1e-9);
}

TEST(DisplayTest, ImageWithoutPositionStartsAtTheVisibleScreensCorner) {
    // 768 x 1024: the visible screen begins 20 points left of the content area.
    testing::DisplayFixture f({.width = 768, .height = 1024});
    Display& d = f.display();
    auto img = d.newImage(nullptr, "android/img/bgTitle.jpg");
    ASSERT_TRUE(img);
    // At 480 / 1024 = 0.46875 points per pixel, 768 pixels are 360 points wide. That is 40 more
    // than the 320 of the content, half of it on each side. The height fits exactly, so y stays 0.
    EXPECT_NEAR(bounds(img).x, -20, 1e-6);
    EXPECT_NEAR(bounds(img).y, 0, 1e-6);
    // A given position is taken as it is, without the 20 points of the visible screen's edge.
    auto placed = d.newImage(nullptr, "android/img/bgTitle.jpg", 5.0, 7.0, "tl");
    EXPECT_NEAR(placed->x, 5, 1e-6);
    EXPECT_NEAR(placed->y, 7, 1e-6);
}

// Both constructors report a picture that cannot be found on the console and return an empty
// pointer. Callers must therefore test the result. The parent is left without a half-made child.
TEST(DisplayTest, AMissingPictureIsAnApologyAndNoObject) {
    testing::DisplayFixture f;
    auto g = f.display().newGroup();
    EXPECT_FALSE(f.display().newImage(g, "android/img/noSuchPicture.png"));
    EXPECT_FALSE(f.display().newImageRect(g, "img/noSuchPicture.png"));
    EXPECT_EQ(g->numChildren(), 0);
    const std::string text = f.consoleText();
    EXPECT_NE(text.find("My deepest apologies, but there was a problem creating your display "
                        "object... \n could you have mistyped your path?"),
              std::string::npos);
    // Setting an anchor on no object answers false, so the empty result of a failed constructor
    // can be passed on.
    EXPECT_FALSE(f.app->get<ReferencePoints>().set(nullptr, "c"));
}

// The file is chosen by the screen's pixels per content point: 480 pixels over 320 points is 1.5,
// and 640 over 320 is 2. At 1280 the ratio is 4, and the "@2" copy is still the one taken.
TEST(DisplayTest, ImageRectTakesTheDensityOfTheScreen) {
    struct Case {
        int width, height;
        const char* file;
    };
    const Case cases[] = {{320, 480, "android/img/bgTitle.jpg"},
                          {480, 720, "android/img/bgTitle@1_5.jpg"},
                          {640, 960, "android/img/bgTitle@2.jpg"},
                          {1280, 1920, "android/img/bgTitle@2.jpg"}};
    for (const auto& c : cases) {
        testing::DisplayFixture f({.width = c.width, .height = c.height});
        auto file = f.display().imageRectFile("img/bgTitle.jpg");
        // imageRectFile puts the "android" folder before the path and the density mark before the
        // extension. Removing the resource folder from the result leaves the part that the table
        // lists.
        EXPECT_EQ(file.lexically_relative(IQ_RESOURCE_DIR).string(), c.file) << c.width;
        auto img = f.display().newImageRect(nullptr, "img/bgTitle.jpg", {}, 320.0, 480.0);
        ASSERT_TRUE(img);
        // The size comes from the arguments in content points, so a denser file adds detail
        // without making the object larger.
        EXPECT_DOUBLE_EQ(img->width(), 320);
    }
    // A base folder reads the path unchanged; a picture without a dense copy falls back.
    testing::DisplayFixture f({.width = 640, .height = 960});
    EXPECT_EQ(f.display()
                  .imageRectFile("android/img/bgTitle.jpg", platform::BaseDir::Resource)
                  .filename(),
              "bgTitle@2.jpg");
    // Width and height are left out here, and the object measures 380 by 570 points on this screen
    // of two pixels per point.
    auto magic = f.display().newImageRect(nullptr, "DefaultMagic.png");
    ASSERT_TRUE(magic);
    EXPECT_DOUBLE_EQ(magic->width(), 380);
    EXPECT_DOUBLE_EQ(magic->height(), 570);
}

// The folder holds a single plain picture. On a screen of density 2 there is no "@2" copy to find,
// so the lookup must settle for the plain name instead of failing.
TEST(DisplayTest, ImageRectFallsBackOnThePlainFile) {
    const auto dir = testing::makeTempDir("imagerect");
    std::filesystem::create_directories(dir / "android");
    std::filesystem::copy_file(std::filesystem::path(IQ_RESOURCE_DIR) / "android/DefaultMagic.png",
                               dir / "android/only.png");
    {
        // The fixture lives in a block of its own so that it is destroyed before remove_all
        // deletes the folder it reads from.
        testing::DisplayFixture f({.width = 640, .height = 960, .resources = dir});
        EXPECT_EQ(f.display().imageRectFile("only.png"), dir / "android/only.png");
        EXPECT_TRUE(f.display().newImageRect(nullptr, "only.png", {}, 10.0, 10.0));
    }
    std::filesystem::remove_all(dir);
}

// A text keeps two positions: the one that callers set and read through getX and getY, and the
// drawn one in x and y, which has the font's offsets added. With offsets 3 and 4, a text at 80,
// 100 is drawn at 83, 104. Code that copies a position must use the getters, or the offset is
// added twice.
TEST(DisplayTest, TextsReportTheirPositionWithoutTheFontOffsets) {
    testing::DisplayFixture f;
    Value record = FontRecord{"CasinoHand", 3, 4}.toValue();
    auto t = f.display().newText(nullptr, "Hi", 80, 100, record, 20);
    EXPECT_DOUBLE_EQ(t->getY(), 100);
    EXPECT_DOUBLE_EQ(t->y, 104);  // where it is drawn
    EXPECT_DOUBLE_EQ(t->getX(), 80);
    EXPECT_DOUBLE_EQ(t->x, 83);
    // The setter adds the offset anew: 50 + 4 = 54.
    t->setY(50);
    EXPECT_DOUBLE_EQ(t->y, 54);
    // Tweens and layouts go through the same channel.
    t->set(platform::Prop::X, 10);
    EXPECT_DOUBLE_EQ(t->x, 13);
    EXPECT_DOUBLE_EQ(t->get(platform::Prop::X), 10);
    EXPECT_TRUE(t->font == record);
    // A font given by name alone carries no offsets, so both positions agree.
    auto plain = f.display().newText(nullptr, "Hi", 80, 100, Value("CasinoHand"), 20);
    EXPECT_DOUBLE_EQ(plain->y, 100);
    EXPECT_EQ(plain->font.asText(), "CasinoHand");
}

TEST(DisplayTest, TextsAreCentredAndGoIntoTheirParent) {
    testing::DisplayFixture f;
    auto g = f.display().newGroup();
    auto t = f.display().newText(g, "Play", 160, 240, Value(), 24);
    // A text without width would pass the centring checks below even if nothing had been laid out.
    ASSERT_GT(t->width(), 0);
    EXPECT_EQ(t->parent(), g.get());
    // The group stands at 0, 0, so its coordinates equal content coordinates and the middle of the
    // bounds can be compared with the position directly.
    EXPECT_NEAR(bounds(t).x + bounds(t).w / 2, 160, 1e-6);
    EXPECT_NEAR(bounds(t).y + bounds(t).h / 2, 240, 1e-6);
    auto left = f.display().newText(g, "Play", 10, 240, Value(), 24, "cl");
    EXPECT_NEAR(bounds(left).x, 10, 1e-6);
    // The two numbers after the position are a box. The object takes that size whatever the extent
    // of its words.
    auto boxed = f.display().newText(g, "Two words", 0, 0, 100, 60, Value(), 12, "tl");
    EXPECT_DOUBLE_EQ(boxed->width(), 100);
    EXPECT_DOUBLE_EQ(boxed->height(), 60);
}

// setSize takes content points and divides by the scale: 20 / 0.5 = 40 is what size() returns. The
// setter and the getter therefore use different units.
TEST(DisplayTest, TextSizeWrittenLaterIsInContentPoints) {
    testing::DisplayFixture f({.width = 640, .height = 960});  // scale 0.5
    auto t = f.display().newText(nullptr, "Score", 0, 0, Value(), 10);
    t->setSize(20);
    EXPECT_DOUBLE_EQ(t->size(), 40);  // the platform's own figure
    EXPECT_DOUBLE_EQ(t->platformText().size(), 20);  // drawn 20 points high
    // A copy of a size is multiplied by the scale first, and then draws the same.
    auto copy = f.display().newText(nullptr, "Score", 0, 0, Value(), 10);
    // 40 * 0.5 = 20 goes in and becomes 40 again. Without the factor, 40 would be taken as points
    // and the copy would be twice as large.
    copy->setSize(t->size() * f.app->get<ContentScale>().scale());
    EXPECT_DOUBLE_EQ(copy->platformText().size(), t->platformText().size());
}

TEST(DisplayTest, TextColourStrings) {
    testing::DisplayFixture f;
    auto t = f.display().newText(nullptr, "x", 0, 0, Value(), 10);
    struct Case {
        const char* colour;
        double r, g, b;
    };
    // Each pair of digits is one channel: 49 is 73, A5 is 165, EC is 236. In the short form each
    // digit stands for a doubled pair, so c is cc, or 204. The leading # and the case of the
    // letters make no difference.
    const Case cases[] = {{"00264c", 0, 38, 76},  {"49A5EC", 73, 165, 236},
                          {"#fff", 255, 255, 255}, {"fc0", 255, 204, 0},
                          {"#00264C", 0, 38, 76}};
    for (const auto& c : cases) {
        t->setTextColor(c.colour);
        EXPECT_EQ(t->textColor(), (platform::Color{c.r, c.g, c.b, 255})) << c.colour;
    }
    // Lengths other than three or six, and digits that are not hexadecimal, change nothing;
    // a text colour never reads an alpha.
    for (const char* odd : {"49A5EC80", "12345", "zzzzzz", ""}) {
        // A known colour is set anew in each round, so a string that is ignored leaves exactly
        // these values behind.
        t->setTextColor(10, 20, 30);
        t->setTextColor(odd);
        EXPECT_EQ(t->textColor(), (platform::Color{10, 20, 30, 255})) << odd;
    }
}

TEST(DisplayTest, InsertAtAPositionAndOnTop) {
    testing::DisplayFixture f;
    Display& d = f.display();
    auto g = d.newGroup();
    auto x = d.newRect(0, 0, 1, 1), y = d.newRect(0, 0, 1, 1), z = d.newRect(0, 0, 1, 1);
    auto a = d.newRect(0, 0, 1, 1), b = d.newRect(0, 0, 1, 1);
    Display::insert(g, {x, y, z});
    // Each object goes in at the same position 2, one after the other. First a gives x a y z, then
    // b pushes it on to x b a y z, so objects inserted at a position end up in reverse order.
    // Without a position they are appended in list order.
    Display::insert(g, {a, b}, 2);
    ASSERT_EQ(g->numChildren(), 5);
    EXPECT_EQ(g->child(1), x);
    EXPECT_EQ(g->child(2), b);
    EXPECT_EQ(g->child(3), a);
    EXPECT_EQ(g->child(4), y);
}

// The reset flag clears the position and scale of what is inserted, so the rectangle goes from
// scale 3 back to 1 and from x 30 to 0. Texts end at scale 0.5 instead of 1.
TEST(DisplayTest, InsertWithTheResetFlagHalvesTexts) {
    testing::DisplayFixture f;
    Display& d = f.display();
    auto g = d.newGroup();
    auto t = d.newText(nullptr, "x", 30, 40, Value(), 10);
    auto r = d.newRect(30, 40, 5, 5);
    r->xScale = 3;
    Display::insert(g, {t, r}, {}, true);
    EXPECT_DOUBLE_EQ(t->xScale, 0.5);
    EXPECT_DOUBLE_EQ(t->yScale, 0.5);
    EXPECT_DOUBLE_EQ(r->xScale, 1);
    EXPECT_DOUBLE_EQ(r->x, 0);
}

TEST(DisplayTest, NewGroupHoldsItsChildrenInOrder) {
    testing::DisplayFixture f;
    Display& d = f.display();
    DisplayPtr a = d.newRect(0, 0, 1, 1), b = d.newCircle(0, 0, 1);
    // Empty entries are skipped and leave no gap: b becomes child 2, not 3.
    auto g = d.newGroup({a, nullptr, b});
    ASSERT_EQ(g->numChildren(), 2);
    EXPECT_EQ(g->child(1), a);
    EXPECT_EQ(g->child(2), b);
    EXPECT_TRUE(DisplayMethods::state(g));
}

TEST(DisplayTest, RemoveToleratesWhatIsGone) {
    testing::DisplayFixture f;
    Display& d = f.display();
    auto g = d.newGroup();
    auto a = d.newRect(g, 0, 0, 1, 1), b = d.newRect(g, 0, 0, 1, 1);
    EXPECT_NO_THROW(Display::remove(DisplayPtr{}));
    EXPECT_NO_THROW(Display::remove({a, nullptr, b}));
    // The test still holds the pointers, so a removed object stays in memory and can be asked
    // whether it is gone.
    EXPECT_TRUE(a->removed());
    EXPECT_TRUE(b->removed());
    EXPECT_EQ(g->numChildren(), 0);
    EXPECT_NO_THROW(Display::remove({a, b}));  // a second time
    // A child of a removed group, and a group removed twice.
    auto outer = d.newGroup();
    auto inner = d.newRect(outer, 0, 0, 1, 1);
    Display::remove(outer);
    // The inner object is removed after its parent, the order in which a screen's clean-up may
    // meet them.
    EXPECT_NO_THROW(Display::remove({inner, outer}));
    EXPECT_TRUE(outer->removed());
}

// A word joins the line if the line so far plus the word is within the width. For width 7, "one "
// and "two" make 4 + 3 = 7 and fit, while "one two " and "six" make 11 and break. Every word is
// stored with a space after it, the last one too.
TEST(DisplayTest, ParagraphLines) {
    struct Case {
        const char* text;
        std::size_t width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one two six", 7, {"one two ", "six "}},
        {"a \n b", 10, {"a ", "b "}},
        {"toolongword next", 4, {"", "toolongword ", "next "}},
        {" lead", 10, {"lead "}},
        {"a  b", 10, {"a  b "}},  // two spaces give an empty word
        {"\xc3\xa9t\xc3\xa9 ok", 5, {"\xc3\xa9t\xc3\xa9 ", "ok "}},  // bytes, not letters
    };
    for (const auto& c : cases)
        EXPECT_EQ(Display::wrapParagraph(c.text, c.width), c.lines) << c.text;
}

TEST(DisplayTest, ParagraphGroupPlacesItsLines) {
    testing::DisplayFixture f;
    Display& d = f.display();
    auto p = d.newParagraph("one two six", 7, 10);
    ASSERT_EQ(p->numChildren(), 2);
    EXPECT_EQ(p->text, "one two six ");
    auto first = std::dynamic_pointer_cast<TextObject>(p->child(1));
    auto second = std::dynamic_pointer_cast<TextObject>(p->child(2));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->text(), "one two ");
    // Line n stands at n times the size times the line height, so the first line is one step below
    // the group's origin and not on it.
    EXPECT_DOUBLE_EQ(first->getY(), 10);
    EXPECT_DOUBLE_EQ(second->getY(), 20);
    EXPECT_NEAR(bounds(first).x, 0, 1e-6);  // left aligned: starts at x 0
    EXPECT_EQ(first->textColor(), (platform::Color{255, 255, 255, 255}));

    ParagraphOptions o;
    o.size = 10;
    o.lineHeight = 1.4;
    o.align = "right";
    o.color = Value("00264c");
    auto q = d.newParagraph("one two six", 7, o);
    auto qSecond = std::dynamic_pointer_cast<TextObject>(q->child(2));
    // The second line: 2 * 10 * 1.4 = 28.
    EXPECT_NEAR(qSecond->getY(), 28, 1e-9);
    EXPECT_NEAR(bounds(qSecond).right(), 0, 1e-6);  // right aligned: ends at x 0
    EXPECT_EQ(qSecond->textColor(), (platform::Color{0, 38, 76, 255}));
}

}  // namespace
}  // namespace iq
