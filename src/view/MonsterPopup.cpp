/*
 * Builds a card from a background, a close button, an animated picture and three texts, and runs
 * it from its opening tween to its removal. make comes first, then animateIn, whose completion
 * turns on the close touch and the picture's loop. A touch on the button starts animateOut, and
 * the end of that tween calls clean, which undoes what listen set up. The callbacks made here hold
 * the card weakly, so a pending one does not keep it alive.
 */
#include "view/MonsterPopup.hpp"

#include <utility>

#include "framework/core/AppError.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/util/Loop.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "view/BlockView.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

using platform::Prop;

Value rgb(double r, double g, double b) {
    return Value(Table::list({Value(r), Value(g), Value(b)}));
}

}  // namespace

std::shared_ptr<MonsterPopup> MonsterPopup::make(App& app, const std::string& kind, int hits,
                                                 std::function<void()> onClosed) {
    auto card = std::make_shared<MonsterPopup>(app);
    app.get<DisplayMethods>().set(card);
    card->onClosed_ = std::move(onClosed);
    card->build(kind, hits);
    return card;
}

void MonsterPopup::build(const std::string& kind, int hits) {
    kind_ = kind;
    Display& d = Display::of(app_);
    background_ = d.newImageRect(nullptr, "img/popupBg.png", {}, WIDTH, HEIGHT);
    if (!background_) throw AppError("MonsterPopup: cannot load img/popupBg.png");
    background_->x = 0;
    background_->y = 0;

    close_ = requireStill(Atlas::of(app_).open("img/spritesGlobal"), "closeButton");
    close_->x = 0.49 * WIDTH;
    close_->y = -0.49 * HEIGHT;

    picture_ = app_.getOrMake<BlockView>().make(kind);
    idle_ = MonstersAnimation::add(app_, picture_, kind);
    // The scale grows by adding 1.2, not by multiplying: a picture at 1 ends at 2.2, one at 0.5
    // would end at 1.7.
    picture_->xScale += PICTURE_SCALE - 1;
    picture_->yScale += PICTURE_SCALE - 1;
    picture_->x = 0;
    picture_->y = -0.2 * HEIGHT;

    const Value navy = rgb(0, 38, 76);
    auto name = d.newText(nullptr, translate(app_, kind), 0, 0.1 * HEIGHT,
                          storeFont(app_, "medFont"), 20, "c");
    name->setTextColor(0, 38, 76);
    name_ = name;

    ParagraphOptions po;
    po.size = 11;
    po.font = storeFont(app_, "medFont");
    po.align = "center";
    po.lineHeight = 1.2;
    po.color = navy;
    auto description = d.newParagraph(translate(app_, kind + " Description"), DESCRIPTION_WRAP, po);
    description->setReferencePoint(platform::Anchor::TopCenter);
    description->x = 0;
    description->y = 0.17 * HEIGHT;
    description_ = description;

    // The hits line follows the paragraph's measured height, so a description that wraps to more
    // lines pushes it down. With no height it falls back to the paragraph's own y: 0.17 * 253 =
    // 43.01, which puts the hits at 51.01.
    const double below = description->contentBounds().h > 0
                             ? description->y + description->contentBounds().h
                             : description->y;
    auto hitsText = d.newText(nullptr, translate(app_, "Hits:") + " " + std::to_string(hits), 0,
                              below + 8, storeFont(app_, "blackFont"), 11, "tc");
    hitsText->setTextColor(177, 55, 57);
    hits_ = hitsText;

    // The background goes in first so that the other parts are drawn over it.
    for (const platform::DisplayPtr& part :
         {platform::DisplayPtr(background_), platform::DisplayPtr(close_),
          platform::DisplayPtr(picture_), name_, description_, hits_})
        insert(part);
    // This needs the picture's final scale and position. The point is read as content coordinates,
    // which match the card's own only while the card is still at the origin and unscaled.
    idle_->adjustPos(picture_->x, picture_->y);
}

void MonsterPopup::animateIn(std::function<void()> onDone) {
    xScale = yScale = SMALL_SCALE;
    platform::TweenParams p;
    p.time = GROW_MS;
    p.easing = platform::easing::inOutQuad;
    p.set(Prop::XScale, 1).set(Prop::YScale, 1);
    std::weak_ptr<MonsterPopup> weak = std::static_pointer_cast<MonsterPopup>(shared_from_this());
    p.onComplete = [weak, onDone = std::move(onDone)](const platform::DisplayPtr&) {
        auto self = weak.lock();
        // Listening on a cleaned card would leave a touch listener and a loop entry behind,
        // because a second clean returns early.
        if (!self || self->cleaned_) return;
        self->listen();
        if (onDone) onDone();
    };
    tween_ = Transition::of(app_).to(shared_from_this(), p);
}

void MonsterPopup::listen() {
    std::weak_ptr<MonsterPopup> weak = std::static_pointer_cast<MonsterPopup>(shared_from_this());
    closeListener_ = close_->addTouchListener([weak](const platform::TouchEvent& e) {
        auto self = weak.lock();
        if (!self) return true;
        // closing_ lets the first press alone start the shrink; more presses during its 100 ms do
        // nothing.
        if (e.phase == platform::TouchPhase::Began && !self->closing_) {
            self->closing_ = true;
            self->animateOut([weak] {
                if (auto s = weak.lock()) s->clean();
            });
        }
        return true;
    });
    app_.loop().add(idle_->loop, LOOP_GROUP);
    looping_ = true;
}

void MonsterPopup::animateOut(std::function<void()> onDone) {
    platform::TweenParams p;
    p.time = SHRINK_MS;
    p.easing = platform::easing::inOutQuad;
    p.set(Prop::XScale, SMALL_SCALE).set(Prop::YScale, SMALL_SCALE);
    p.onComplete = [onDone = std::move(onDone)](const platform::DisplayPtr&) {
        if (onDone) onDone();
    };
    // A growing tween that is still running would pull the same two scales the other way.
    tween_.cancel();
    tween_ = Transition::of(app_).to(shared_from_this(), p);
}

void MonsterPopup::clean() {
    if (cleaned_) return;
    // Set before the steps below, so that a call back into clean from any of them returns at once.
    cleaned_ = true;
    tween_.cancel();
    if (closeListener_) close_->removeTouchListener(closeListener_);
    closeListener_ = 0;
    // A card cleaned before it finished growing was never added to the loop, so there is nothing
    // to remove.
    if (looping_) app_.loop().remove(idle_->loop, LOOP_GROUP);
    looping_ = false;
    // Kept to the end of the frame: a tween or touch that led here may still hold it.
    app_.engine().releaseLater(shared_from_this());
    removeSelf();
    // The exchange empties onClosed_ before the call, so it cannot run twice, and the callback
    // finds the card already removed.
    if (auto done = std::exchange(onClosed_, {})) done();
}

}  // namespace iq
