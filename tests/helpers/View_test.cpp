// The scene renderer: its render events and store write, the typed builders'
// defaults, the copy of descriptor fields, layout classes, renders nested in an
// `ended` listener, fresh scene objects per render, failures, and the
// collection tidy-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/AppError.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/TextObject.hpp"
#include "helpers/SceneRig.hpp"
#include "helpers/View.hpp"
#include "helpers/util/CollectionHelper.hpp"
#include "platform/Engine.hpp"
#include "platform/Group.hpp"
#include "platform/Shapes.hpp"
#include "platform/Stage.hpp"

namespace iq {
namespace {

using platform::Prop;

// A scene with a given layout that remembers what it was handed.
class ProbeScene : public Scene {
public:
    // An empty `onBuild` is allowed; build() tests it before the call.
    ProbeScene(App& app, std::string name, TablePtr layout, std::function<void()> onBuild)
        : Scene(app, std::move(name)), layout_(std::move(layout)), onBuild_(std::move(onBuild)) {}
    SceneLayout layout() override { return layout_; }
    TablePtr collection;
    std::string storeSceneDuringBuild;
    int builds = 0;

protected:
    void build(const TablePtr& c) override {
        ++builds;
        collection = c;
        // Read before `onBuild_` runs, because that callback may render another scene, which
        // writes the same store key.
        storeSceneDuringBuild = app().data().get("scene").textOr("");
        if (onBuild_) onBuild_();
    }

private:
    TablePtr layout_;
    std::function<void()> onBuild_;
};

// A layout class whose objects can clean themselves.
struct Widget : platform::Group, Cleanable {
    int cleaned = 0;
    void clean() override { ++cleaned; }
};

struct ViewTest : ::testing::Test {
    testing::SceneRig rig;
    // Initialised from `rig`, so it must stay declared after it.
    View& view = rig.app->getOrMake<View>();
    std::vector<std::string> events;  // "phase target collection-size store-scene"
    // Scenes in the order the factories made them. These are owning pointers: a scene stays alive
    // here after it has left the view, until a test clears the list.
    std::vector<std::shared_ptr<ProbeScene>> made;

    void SetUp() override {
        std::error_code ec;
        // Without copy options this takes the files directly inside `fonts` and doesn't descend
        // into subfolders. A failure goes to `ec` instead of throwing.
        std::filesystem::copy(std::filesystem::path(IQ_RESOURCE_DIR) / "fonts", rig.dir / "fonts",
                              ec);
        // Registered before any scene exists, so this listener records an `ended` event before a
        // scene's own reaction to it can start another render.
        rig.app->manager().addEventListener("render", [this](const AppEvent& e) {
            TablePtr c = e.get("collection").asTable();
            // "-" stands for an event without a collection and "0" for an empty one, so the two
            // can't be mixed up. The store is read as the event arrives, which lets the tests see
            // whether the scene's name was written before or after it.
            events.push_back(e.phase + " " + e.target.asText() + " " +
                             (c ? std::to_string(c->size()) : "-") + " " +
                             rig.app->data().get("scene").textOr(""));
        });
    }
    void scene(const std::string& name, TablePtr layout, std::function<void()> onBuild = {}) {
        // Name, layout and callback are captured by value because the factory runs later, inside
        // `view.render`, when this call's arguments are gone.
        view.registerScene(name, [this, name, layout, onBuild](App& app) {
            auto s = std::make_shared<ProbeScene>(app, name, layout, onBuild);
            made.push_back(s);
            return s;
        });
    }
    static TablePtr one(const std::string& key, TablePtr descriptor) {
        auto t = Table::make();
        t->set(key, Value(descriptor));
        return t;
    }
    // Looks only in the scene made last, so a render must have come first; after a nested render
    // that is the inner scene.
    template <class T>
    std::shared_ptr<T> built(const std::string& key) const {
        return made.back()->collection->get(key).as<T>();
    }
};

TEST_F(ViewTest, AnEmptyLayoutSendsBothEventsThenRecordsTheScene) {
    scene("empty", Table::make());
    rig.app->data().set("scene", Value("before"));
    view.render("empty");
    // The order under test: `began` without a collection, then `ended` with one, then the write to
    // the store. Both events and the build therefore still see "before".
    EXPECT_EQ(events, (std::vector<std::string>{"began com.scene.empty - before",
                                                "ended com.scene.empty 0 before"}));
    EXPECT_EQ(made.back()->storeSceneDuringBuild, "before");
    EXPECT_EQ(rig.app->data().get("scene").asText(), "empty");
    // Once built, a scene must have stopped waiting for a render to end, or it could take a later
    // scene's collection for its own.
    EXPECT_FALSE(made.back()->hooked());
}

TEST_F(ViewTest, TextDefaultsAndFieldCopies) {
    scene("t", one("label", Table::record({{"type", "text"},
                                           {"text", 1234},
                                           {"x", 10},
                                           {"y", 20},
                                           {"name", "score"},
                                           {"score", 7}})));
    view.render("t");
    auto text = built<TextObject>("label");
    ASSERT_TRUE(text);
    // The descriptor gave a number; the text object gets it as a string.
    EXPECT_EQ(text->text(), "1234");
    const platform::Color& c = text->textColor();
    // No colour was given, so the text is white, on a scale of 0 to 255.
    EXPECT_EQ((std::vector<double>{c.r, c.g, c.b}), (std::vector<double>{255, 255, 255}));
    EXPECT_DOUBLE_EQ(text->get(Prop::X), 10);
    EXPECT_DOUBLE_EQ(text->get(Prop::Y), 20);
    // Fields go to two places: `name`, `x` and `y` set the object itself, while `type` and the
    // unknown field `score` are kept in the props.
    EXPECT_EQ(text->name, "score");
    EXPECT_EQ(text->props.get("type").asText(), "text");
    EXPECT_EQ(text->props.get("score").asNumber(), 7);
    EXPECT_FALSE(text->props.has("x"));
    // Anchored at its top left: the reference point is the bounds' top left
    // corner.
    const platform::Rect b = text->localBounds();
    EXPECT_DOUBLE_EQ(text->xReference, b.x);
    EXPECT_DOUBLE_EQ(text->yReference, b.y);
    // A scene's objects hang directly under the stage's root, with no group of the scene's own
    // between.
    EXPECT_EQ(text->parent(), rig.engine->stage().root().get());
}

TEST_F(ViewTest, ATextWithAWidthIsAParagraph) {
    scene("p", one("story", Table::record({{"type", "text"},
                                           {"text", "one two three four"},
                                           {"width", 8},
                                           {"size", 10},
                                           {"x", 5}})));
    view.render("p");
    auto p = built<ParagraphGroup>("story");
    ASSERT_TRUE(p);
    // A width of 8 at size 10 can't hold the four words on one line, so at least two children are
    // expected.
    EXPECT_GE(p->numChildren(), 2);
    // Each word comes back followed by a space, the last one included.
    EXPECT_EQ(p->text, "one two three four ");
    EXPECT_DOUBLE_EQ(p->x, 5);
    EXPECT_EQ(p->props.get("width").asNumber(), 8);
}

TEST_F(ViewTest, ASceneThatLeavesGoesAtTheEndOfTheFrame) {
    // The scene leaves from inside its own build, while the render that made it is still running.
    scene("brief", Table::make(), [this] { made.back()->leave(); });
    view.render("brief");
    std::weak_ptr<ProbeScene> gone = made.back();
    // Drops the test's own owners, after the weak pointer is taken. From here on whatever still
    // keeps the scene alive is outside the test.
    made.clear();
    // The view stops counting the scene at once, though the object lasts until the frame's end.
    EXPECT_EQ(view.liveScenes(), 0u);
    EXPECT_FALSE(gone.expired());  // it may still be inside its own callback
    rig.engine->step();
    EXPECT_TRUE(gone.expired());
}

TEST_F(ViewTest, ABlackRectangleAtAlphaZeroIsOpaqueBlackButInvisible) {
    scene("r", one("veil", Table::record({{"type", "rect"},
                                          {"width", 40},
                                          {"height", 30},
                                          {"color", Value(Table::list({0, 0, 0}))},
                                          {"alpha", 0}})));
    view.render("r");
    auto veil = built<platform::DisplayObject>("veil");
    ASSERT_TRUE(veil);
    EXPECT_DOUBLE_EQ(veil->alpha, 0);
    // The descriptor's `alpha` goes to the object and leaves the fill alone: a colour list of
    // three numbers gets a fill alpha of 255.
    EXPECT_EQ((std::vector<double>{veil->get(Prop::FillR), veil->get(Prop::FillG),
                                   veil->get(Prop::FillB), veil->get(Prop::FillA)}),
              (std::vector<double>{0, 0, 0, 255}));
    const platform::Rect b = veil->contentBounds();
    // Without x and y the rectangle's top left corner stands at the origin.
    EXPECT_DOUBLE_EQ(b.x, 0);
    EXPECT_DOUBLE_EQ(b.y, 0);
    EXPECT_DOUBLE_EQ(b.w, 40);
    EXPECT_EQ(veil->props.get("type").asText(), "rect");
}

TEST_F(ViewTest, ClassElementsCarryTheirClassAndNothingElse) {
    std::vector<std::string> seenTypes;
    view.registerClass("MenuBlock", [&](App&, const Table& d) {
        // The factory is given the full descriptor, `type` included; reading fields such as
        // `type`, `x` or `alpha` is its own job.
        seenTypes.push_back(d.get("type").asText());
        return std::make_shared<Widget>();
    });
    auto layout = Table::make();
    layout->set("back",
                Value(Table::record(
                    {{"class", "MenuBlock"}, {"type", "Back"}, {"x", 50}, {"alpha", 0.5}})));
    layout->set("bg", Value(Table::record({{"class", "MenuBlock"}, {"type", "Next"}})));
    scene("menu", layout);
    view.render("menu");
    auto back = built<Widget>("back");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->props.get("class").asText(), "MenuBlock");
    EXPECT_FALSE(back->props.has("type"));
    // x 50 and alpha 0.5 were in the descriptor, but this factory ignores them and the renderer
    // doesn't apply them either.
    EXPECT_DOUBLE_EQ(back->x, 0);
    EXPECT_DOUBLE_EQ(back->alpha, 1);
    EXPECT_EQ(seenTypes, (std::vector<std::string>{"Back", "Next"}));

    CollectionHelper::clean(made.back()->collection);
    EXPECT_EQ(back->cleaned, 1);
    // Both objects are Widgets with the same class and no copied type, so it is the key `bg` that
    // makes the tidy-up pass over this one.
    EXPECT_EQ(built<Widget>("bg")->cleaned, 0);
}

TEST_F(ViewTest, ARenderInsideAnEndedListenerFinishesFirst) {
    scene("inner", Table::make());
    // The outer build runs as the outer render ends, so the inner render starts and finishes
    // inside it.
    scene("outer", Table::make(), [this] { view.render("inner"); });
    view.render("outer");
    EXPECT_EQ(events,
              (std::vector<std::string>{"began com.scene.outer - ", "ended com.scene.outer 0 ",
                                        "began com.scene.inner - ", "ended com.scene.inner 0 "}));
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->builds,
              1);  // the outer scene did not take the inner end as its own
    EXPECT_EQ(made[1]->builds, 1);
    // The inner render writes its name first; the outer one writes when control returns to it, and
    // so has the last word. No event saw either name, as each write follows the scene's own
    // `ended`.
    EXPECT_EQ(rig.app->data().get("scene").asText(), "outer");
}

TEST_F(ViewTest, TheSameSceneTwiceMakesTwoSceneObjects) {
    scene("again", Table::make());
    view.render("again");
    view.render("again");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NE(made[0], made[1]);
    EXPECT_EQ(made[0]->builds, 1);
    EXPECT_EQ(made[1]->builds, 1);
    EXPECT_EQ(view.liveScenes(), 2u);
    // Leaving lowers the view's count at once, even though `made` still owns the scene.
    made[0]->leave();
    EXPECT_EQ(view.liveScenes(), 1u);
}

TEST_F(ViewTest, FailuresLeaveBeganSentAndTheStoreUnchanged) {
    struct Case {
        const char* name;
        TablePtr layout;
    };
    // One case for each way an element can fail: unknown type, unknown class, an image file that
    // isn't there, and a value that is no table.
    const Case cases[] = {
        {"badType", one("a", Table::record({{"type", "circle"}}))},
        {"badClass", one("a", Table::record({{"class", "Nowhere"}}))},
        {"badImage", one("a", Table::record({{"type", "image"}, {"path", "img/none.png"}}))},
        {"notATable",
         [] {
             auto t = Table::make();
             t->set("a", Value(3));
             return t;
         }()},
    };
    for (const auto& c : cases) {
        events.clear();
        scene(c.name, c.layout);
        // Set afresh for each case, so the check below shows that this very render didn't write.
        rig.app->data().set("scene", Value("before"));
        EXPECT_THROW(view.render(c.name), AppError) << c.name;
        // `began` goes out before the layout is worked through, so it can't be taken back; `ended`
        // must not follow a failure.
        EXPECT_EQ(events,
                  std::vector<std::string>{std::string("began com.scene.") + c.name + " - before"});
        EXPECT_EQ(rig.app->data().get("scene").asText(), "before");
        // A failed scene gets no `ended` to wait for, so it has to be unhooked on the way out.
        EXPECT_FALSE(made.back()->hooked()) << c.name;
    }
    // A name never registered fails with the same error type as a broken layout.
    EXPECT_THROW(view.render("unknown"), AppError);
    // The next render is not mistaken by a failed scene for its own.
    scene("ok", Table::make());
    view.render("ok");
    EXPECT_EQ(made.back()->builds, 1);
}

}  // namespace
}  // namespace iq
