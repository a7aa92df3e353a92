/*
 * Queues completed objectives and shows them one at a time as a pill built from atlas pictures and
 * paragraphs. A completion heard on the bus joins the queue, and if nothing else was waiting
 * showFirst builds the group and starts its tweens together, staggered by their delays. The last
 * of them calls finish, which removes the group, drops the front entry and shows the next. The
 * front entry thus stays queued while it is on screen, which keeps two banners from overlapping.
 */
#include "plugin/Objectives/ObjectivesBanner.hpp"

#include <algorithm>

#include "events.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Platform.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/Transition.hpp"
#include "framework/util/Audio.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Stage.hpp"
#include "plugin/Objectives/Objectives.hpp"
#include "view/PictureParts.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

using platform::Prop;

constexpr double GLASS_WIDTH = 180;
constexpr double CHECK_X = -70;
constexpr double CHECK_WIDTH = 25;
// The check mark swells to 1.3 times its resting scale before it settles.
constexpr double CHECK_GROW = 1.3;
constexpr double TEXT_X = -55;
constexpr std::size_t WRAP = 24;
constexpr double TEXT_SIZE = 13;
constexpr double BOTTOM_GAP = 15;
constexpr const char* SOUND = "sfx/achievement.mp3";

// Builds one copy of a text, black for the shadow or white for the face. Both copies of a text
// need the same wrap, or their lines would break at different places and the shadow would not
// match.
std::shared_ptr<ParagraphGroup> paragraph(App& app, const std::string& text, bool shadow,
                                          std::size_t wrap = WRAP) {
    ParagraphOptions o;
    o.size = TEXT_SIZE;
    o.font = storeFont(app, "medFont");
    o.align = "left";
    o.color = shadow ? Value(Table::list({Value(0), Value(0), Value(0)}))
                     : Value(Table::list({Value(255), Value(255), Value(255)}));
    auto p = app.get<Display>().newParagraph(text, wrap, o);
    p->setReferencePoint(platform::Anchor::CenterLeft);
    return p;
}

}  // namespace

ObjectivesBanner::ObjectivesBanner(App& app) : app_(app) {
    // Held in listeners_ rather than scope_, because finish clears scope_ after each banner while
    // completions must still be heard.
    app_.manager().listen(listeners_, OBJECTIVE,
                          [this](const AppEvent& e) { onObjective(e); });
}

ObjectivesBanner::~ObjectivesBanner() {
    // The tween callbacks capture this, so their scope is cleared before the group goes.
    scope_.clear();
    if (group_) group_->removeSelf();
}

void ObjectivesBanner::onObjective(const AppEvent& e) {
    if (!e.is(OBJECTIVE.complete)) return;
    // The entry keeps numbers, not the name, so the name comes from the model that is set when its
    // turn arrives.
    queue_.push_back({static_cast<int>(e.get(FIELD.rank).asNumber()),
                      static_cast<int>(e.get(FIELD.target).asNumber())});
    // A size above 1 means a banner is already up; finish gets to this entry later.
    if (queue_.size() == 1) showFirst();
}

// Rank and target count from 1, the vectors from 0: rank 2, target 3 reads model_[1][2]. Numbers
// outside the model give an empty name, and the banner then shows its caption alone.
std::string ObjectivesBanner::nameOf(const Entry& e) const {
    if (e.rank < 1 || e.rank > static_cast<int>(model_.size())) return {};
    const ObjectiveSet& set = model_[static_cast<std::size_t>(e.rank - 1)];
    if (e.target < 1 || e.target > static_cast<int>(set.size())) return {};
    return set[static_cast<std::size_t>(e.target - 1)].name;
}

// Needs a queued entry and no banner on screen, as it reads queue_.front() and overwrites group_.
// A picture that the sheet does not yield is left out.
void ObjectivesBanner::showFirst() {
    Display& d = app_.get<Display>();
    const ScreenMetrics& m = d.metrics();
    AtlasSheet sheet = app_.get<Atlas>().open("img/spritesGlobal");
    auto glass = sheet.still("buttonBlock");
    auto box = sheet.still("checkBox");
    auto mark = sheet.still("checkmark");

    auto group = d.newGroup();
    if (glass) {
        if (glass->width() > 0) glass->xScale = GLASS_WIDTH / glass->width();
        group->insert(glass);
    }
    if (box) {
        box->x = CHECK_X;
        group->insert(box);
    }
    double markScale = 1;
    if (mark) {
        // A picture 50 wide gets the scale 25 / 50 = 0.5 and starts at 0.65. It has its grown size
        // while the group is measured below, so the bounds allow for the swelling.
        if (mark->width() > 0) markScale = CHECK_WIDTH / mark->width();
        mark->x = CHECK_X;
        mark->xScale = mark->yScale = markScale * CHECK_GROW;
        group->insert(mark);
    }
    const double textY = app_.platform().record().ios ? 3 : 0;
    auto captionShadow = paragraph(app_, caption_, true);
    auto caption = paragraph(app_, caption_, false);
    const double captionMax = 0.7 * GLASS_WIDTH;
    // The limit is 0.7 * 180 = 126. The caption's width decides for the shadow too, so that both
    // are fitted together.
    if (picture::contentWidth(*caption) > captionMax) {
        picture::fitWidth(*caption, captionMax);
        picture::fitWidth(*captionShadow, captionMax);
    }
    captionShadow->x = TEXT_X + 1;
    captionShadow->y = textY + 1;
    captionShadow->alpha = 0.6;
    caption->x = TEXT_X;
    caption->y = textY;
    const std::string name = nameOf(queue_.front());
    // The name starts on the first line even with no spaces (Japanese, Chinese) and takes
    // two lines at most, longer ones where its letters take more bytes (Cyrillic), so that
    // it keeps within the pill's height.
    std::size_t wrap = Display::wrapWidthFor(name, WRAP);
    while (Display::wrapParagraph(name, wrap).size() > 2 && wrap < name.size()) wrap += 4;
    // The widening above goes in steps of 4, such as 24, 28, 32, and stops once the wrap reaches
    // the name's length in bytes, so it ends whatever the text.
    auto nameShadow = paragraph(app_, name, true, wrap);
    auto nameText = paragraph(app_, name, false, wrap);
    // The name keeps to the pill like the caption.
    if (picture::contentWidth(*nameText) > captionMax) {
        picture::fitWidth(*nameText, captionMax);
        picture::fitWidth(*nameShadow, captionMax);
    }
    nameShadow->x = TEXT_X + 1;
    nameShadow->y = textY + 1;
    nameText->x = TEXT_X;
    nameText->y = textY;
    nameShadow->alpha = nameText->alpha = 0;
    for (const platform::DisplayPtr& part :
         {platform::DisplayPtr(captionShadow), platform::DisplayPtr(caption),
          platform::DisplayPtr(nameShadow), platform::DisplayPtr(nameText)})
        group->insert(part);

    // The group's top edge is its reference: it starts just below the screen and rises
    // until its bottom edge rests above the screen's bottom.
    const platform::Rect bounds = group->localBounds();
    // With bounds.y = -20 and screenBottom = 320 the group starts at y = 340, which puts its top
    // edge at 320.
    group->x = m.centerX;
    group->y = m.screenBottom - bounds.y;
    app_.engine().stage().root()->insert(group);
    group_ = group;

    Transition& t = app_.get<Transition>();
    // Each tween is started in scope_, so that one clear covers the whole banner.
    auto tween = [&](const platform::DisplayPtr& obj,
                     std::initializer_list<std::pair<Prop, double>> values, double time,
                     double delay, platform::EasingFn ease = platform::easing::linear,
                     platform::TweenCallback done = {}) {
        platform::TweenParams p;
        for (const auto& [prop, v] : values) p.set(prop, v);
        p.time = time;
        p.delay = delay;
        p.easing = ease;
        p.onComplete = std::move(done);
        t.to(scope_, obj, std::move(p));
    };
    // In the same example a height of 40 gives 320 - 40 - 15 + 20 = 285, so the pill rests between
    // 265 and 305.
    const double up = m.screenBottom - bounds.h - BOTTOM_GAP - bounds.y;
    const double down = group->y;
    tween(group, {{Prop::Y, up}}, SLIDE_MS, 0);
    if (mark) {
        const double full = markScale * CHECK_GROW;
        // Shrunk only now, after the measuring. The mark grows from 900 to 1100 ms, then the
        // callback plays the sound and settles it in 75 ms.
        mark->xScale = mark->yScale = 0.1;
        mark->alpha = 0;
        // A weak pointer, so that the callback does not keep the picture alive; if it is gone,
        // just the settling is skipped.
        std::weak_ptr<platform::Image> weakMark = mark;
        tween(mark, {{Prop::XScale, full}, {Prop::YScale, full}, {Prop::Alpha, 1}}, 200, 900,
              platform::easing::outBounce, [this, markScale, weakMark](const platform::DisplayPtr&) {
                  app_.get<Audio>().playSFX(SOUND);
                  if (auto m2 = weakMark.lock()) {
                      platform::TweenParams settle;
                      settle.set(Prop::XScale, markScale).set(Prop::YScale, markScale);
                      settle.time = 75;
                      app_.get<Transition>().to(scope_, m2, std::move(settle));
                  }
              });
    } else {
        // No check mark picture: the sound still comes at its time.
        tween(group, {}, 0, 1100, platform::easing::linear,
              [this](const platform::DisplayPtr&) { app_.get<Audio>().playSFX(SOUND); });
    }
    // Caption and name share one position: the caption is gone at 1075 + 325 = 1400 ms, before the
    // name begins to appear at 1500 ms.
    tween(caption, {{Prop::Alpha, 0}}, 325, 1075);
    tween(captionShadow, {{Prop::Alpha, 0}}, 325, 1075);
    tween(nameText, {{Prop::Alpha, 1}}, 325, 1500);
    tween(nameShadow, {{Prop::Alpha, 1}}, 325, 1500);
    // Runs from 750 + 3500 = 4250 ms for 750 ms. It has to end after the other tweens, because
    // finish clears the scope they run in.
    tween(group, {{Prop::Y, down}}, SHOW_MS - SLIDE_MS - HOLD_MS, SLIDE_MS + HOLD_MS,
          platform::easing::linear, [this](const platform::DisplayPtr&) { finish(); });
}

void ObjectivesBanner::finish() {
    scope_.clear();
    if (group_) group_->removeSelf();
    group_.reset();
    // Popped before showFirst, which takes whatever entry is in front.
    if (!queue_.empty()) queue_.pop_front();
    if (!queue_.empty()) showFirst();
}

}  // namespace iq
