/*
 * Shows a modal card built from one row of a fixed table. Control runs from open through build to
 * a pop-in tween, whose end calls listen; a touch then leads to dismiss, a pop-out tween and
 * finish, which takes the card off the stage and runs the callback. cancelPopIn goes from the
 * waiting or running pop-in straight to finish. The flags listening_, closing_ and gone_ mark how
 * far the card has come and keep a step from running twice. Tween and touch callbacks hold weak
 * pointers, so they do not keep a card alive.
 */
#include "controller/InfoPopup.hpp"

#include <map>

#include "framework/core/AppError.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/events/Manager.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Stage.hpp"
#include "view/PictureParts.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

// One card: panel size, picture with its size (and extra scale) and offset from the
// centre, the paragraph's and the button's offsets, and the button's label key.
struct Card {
    // Sizes are in points before scaling: the Fan Prompt picture of 190 x 168 at 0.85 shows as
    // 161.5 x 142.8. A negative offset lies above the centre.
    double w, h;
    const char* picture;
    double pw, ph, pictureScale, pictureY;
    double paragraphY, buttonY;
    const char* label;
};

// The key is also what build hands to translate for the paragraph, so renaming a card here changes
// which text it looks up. knows and build read this same table, so a title that passes knows has a
// row in build.
const std::map<std::string, Card>& cards() {
    static const std::map<std::string, Card> table{
        {"Fever Explanation", {240, 200, "img/fireBall.png", 94, 75, 1, -45, 20, 65, "OK"}},
        {"Hud Explanation", {240, 170, "img/progressBar.png", 217, 22, 1, -50, -5, 45, "OK"}},
        {"Improve your rank", {240, 210, "img/rank10.png", 45, 45, 1, -60, 10, 70, "OK"}},
        {"Fan Prompt", {250, 320, "img/boxMonsters.png", 190, 168, 0.85, -65, 50, 110, "Join"}},
    };
    return table;
}

// This title opens without the delay and gets a close cross; the other cards wait and have just
// the button.
constexpr const char* FAN_PROMPT = "Fan Prompt";

}  // namespace

bool InfoPopup::knows(const std::string& title) { return cards().count(title) != 0; }

std::shared_ptr<InfoPopup> InfoPopup::open(App& app, const std::string& title,
                                           std::function<void()> onClosed) {
    // Checked before anything is created, so an unknown title leaves neither a card nor a changed
    // store flag.
    if (!knows(title)) throw AppError("InfoPopup: no card titled " + title);
    auto card = std::make_shared<InfoPopup>(app);
    card->onClosed_ = std::move(onClosed);
    // Building is separate from construction because build calls shared_from_this, which needs a
    // shared_ptr to own the card already.
    card->build(title);
    return card;
}

void InfoPopup::build(const std::string& title) {
    title_ = title;
    const Card& c = cards().at(title);
    Display& d = Display::of(app_);
    const ScreenMetrics& m = d.metrics();
    const double cx = m.centerX, cy = m.centerY;
    const bool fan = title == FAN_PROMPT;

    // The parts are made without a parent and inserted together further down, where their stacking
    // order is decided.
    ok_ = d.newImageRect(nullptr, "img/okButton.png", {}, 99, 35);
    if (!ok_) throw AppError("InfoPopup: cannot load img/okButton.png");
    ok_->name = "OK";  // the autopilot finds the button by this name
    auto label = d.newText(nullptr, translate(app_, c.label), 0, 0, storeFont(app_, "medFont"),
                           22, "c");
    // Shrinks but never stretches: a label 60 wide stays as it is, one 100 wide comes down to 84.
    if (picture::contentWidth(*label) > LABEL_WIDTH) picture::fitWidth(*label, LABEL_WIDTH);
    okLabel_ = label;
    ParagraphOptions po;
    po.size = 14;
    po.font = storeFont(app_, "medFont");
    po.align = "center";
    po.lineHeight = 1.4;
    po.color = Value(Table::list({Value(9), Value(40), Value(74)}));
    auto paragraph = d.newParagraph(translate(app_, title), 40, po);
    paragraph->setReferencePoint(platform::Anchor::Center);
    if (picture::contentWidth(*paragraph) > PARAGRAPH_WIDTH)
        picture::fitWidth(*paragraph, PARAGRAPH_WIDTH);
    paragraph_ = paragraph;
    app_.data().set(SHOWING_KEY, Value(true));

    auto panel = d.newRoundedRect(nullptr, cx, cy, c.w, c.h, 8, "c");
    DisplayMethods::setFillColor(panel, 255, 255, 255);
    panel->setStrokeColor({181, 175, 170, 255});
    panel->strokeWidth = 2;
    panel_ = panel;
    auto pic = d.newImageRect(nullptr, c.picture, {}, c.pw, c.ph);
    if (!pic) throw AppError(std::string("InfoPopup: cannot load ") + c.picture);
    pic->xScale = pic->yScale = c.pictureScale;
    pic->x = cx;
    pic->y = cy + c.pictureY;
    picture_ = pic;
    paragraph->x = cx;
    paragraph->y = cy + c.paragraphY;
    ok_->x = cx;
    ok_->y = cy + c.buttonY;
    label->setX(cx);
    label->setY(cy + c.buttonY);
    if (fan) {
        close_ = Atlas::of(app_).open("img/spritesGlobal").still("close");
        // The panel of this card is 250 x 320, so 125 right and 160 up puts the cross on its top
        // right corner. A new panel size needs new numbers here.
        if (!close_) throw AppError("The sprite name: close was not found!");
        close_->x = cx + 125;
        close_->y = cy - 160;
    }

    // The veil: three screens wide and high, so touches outside the letterbox are swallowed.
    auto veil = d.newRect(nullptr, cx, cy, 3 * m.screenWidth, 3 * m.screenHeight, "c");
    DisplayMethods::setFillColor(veil, 0, 0, 0);
    veil->alpha = VEIL_ALPHA;
    veil->isHitTestable = true;
    // Attached here and not in listen, so the veil has its listener during the delay and the
    // pop-in too.
    veil->addTouchListener(&Manager::killTouch<const platform::TouchEvent&>);
    veil_ = veil;

    // Goes from back to front: the veil has to come first or it would cover the panel and the
    // button. close_ is null on cards without a cross and is skipped.
    for (const auto& part : {veil_, panel_, platform::DisplayPtr(ok_), okLabel_, paragraph_,
                             picture_, platform::DisplayPtr(close_)})
        if (part) insert(part);
    app_.engine().stage().root()->insert(shared_from_this());
    // Pops in about the screen's centre.
    xReference = cx;
    // The parts were placed in stage coordinates. Giving the reference point and the position the
    // same values leaves them where they are, while scaling now shrinks towards the screen's
    // centre.
    yReference = cy;
    x = cx;
    y = cy;
    alpha = 0;
    xScale = yScale = SMALL_SCALE;

    platform::TweenParams p;
    p.time = POP_IN_MS;
    // The three explanation cards are therefore open after 1000 + 150 ms, the Fan Prompt after 150
    // ms.
    p.delay = fan ? 0 : DELAY_MS;
    p.easing = platform::easing::inOutQuad;
    p.set(platform::Prop::XScale, 1).set(platform::Prop::YScale, 1).set(platform::Prop::Alpha, 1);
    std::weak_ptr<InfoPopup> weak = std::static_pointer_cast<InfoPopup>(shared_from_this());
    p.onComplete = [weak](const platform::DisplayPtr&) {
        if (auto self = weak.lock()) self->listen();
    };
    popIn_ = Transition::of(app_).to(shared_from_this(), p);
}

// Runs when the pop-in ends, so a tap on a card that is still growing cannot close it. From here
// on cancelPopIn does nothing.
void InfoPopup::listen() {
    listening_ = true;
    std::weak_ptr<InfoPopup> weak = std::static_pointer_cast<InfoPopup>(shared_from_this());
    // The first touch of any phase closes the card, even before the finger lifts.
    okListener_ = ok_->addTouchListener([weak](const platform::TouchEvent&) {
        if (auto self = weak.lock()) self->dismiss(false);
        return true;
    });
    if (close_)
        closeListener_ = close_->addTouchListener([weak](const platform::TouchEvent&) {
            if (auto self = weak.lock()) self->dismiss(true);
            return true;
        });
}

void InfoPopup::dismiss(bool byCross) {
    // The first touch wins; a second one during the pop-out can neither restart the tween nor
    // change which way the card was closed.
    if (closing_) return;
    closing_ = true;
    listening_ = false;
    if (okListener_) ok_->removeTouchListener(okListener_);
    if (close_ && closeListener_) close_->removeTouchListener(closeListener_);
    okListener_ = closeListener_ = 0;
    // Dropping the callback now means finish has nothing to run after the cross.
    if (byCross) onClosed_ = nullptr;
    platform::TweenParams p;
    p.time = POP_OUT_MS;
    p.easing = platform::easing::inOutQuad;
    p.set(platform::Prop::XScale, SMALL_SCALE).set(platform::Prop::YScale, SMALL_SCALE);
    std::weak_ptr<InfoPopup> weak = std::static_pointer_cast<InfoPopup>(shared_from_this());
    p.onComplete = [weak](const platform::DisplayPtr&) {
        if (auto self = weak.lock()) self->finish();
    };
    popOut_ = Transition::of(app_).to(shared_from_this(), p);
}

void InfoPopup::finish() {
    if (gone_) return;
    gone_ = true;
    // Cleared before the callback runs: a callback that opens another card sets the flag to true
    // again, and clearing it afterwards would undo that.
    app_.data().set(SHOWING_KEY, Value(false));
    // Keep this alive to the end of the frame: the tween that ended may still hold it.
    auto self = shared_from_this();
    app_.engine().releaseLater(self);
    removeSelf();
    // The member is emptied before the call, so the callback runs at most once even if it reaches
    // back into this card.
    if (auto done = std::exchange(onClosed_, {})) done();
}

void InfoPopup::cancelPopIn() {
    if (gone_ || listening_ || closing_) return;
    popIn_.cancel();
    // Emptied before finish, which would otherwise run it as if the player had tapped OK.
    onClosed_ = nullptr;
    finish();
}

}  // namespace iq
