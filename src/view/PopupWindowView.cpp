/*
 * Builds the popup's display group in one of two layouts, chosen by looking the kind up in a small
 * table of button art and texts. A kind with an entry gets the white panel, message and button;
 * "web" has no entry and gets the black frame around the rectangle from webArea. Positions are
 * worked out once, from the screen metrics at the time of the call. The same message member later
 * holds the offline note of a web window, and showOffline relies on the close button already being
 * a child of the group.
 */
#include "view/PopupWindowView.hpp"

#include "framework/core/AppError.hpp"
#include "framework/display/Atlas.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "view/PictureParts.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

struct SocialKind {
    const char* message;
    const char* up;
    const char* down;
    const char* label;
};

// The records are function statics, so the returned pointers stay valid for the rest of the
// program. Null means only that there is no social layout; make still has to tell "web" apart from
// an unknown kind.
const SocialKind* socialKind(const std::string& kind) {
    static const SocialKind facebook{"Go and like", "img/shareButton.png",
                                     "img/shareButtonDown.png", "Continue to Facebook"};
    static const SocialKind twitter{"Go and follow", "img/twitterButton.png",
                                    "img/twitterButtonDown.png", "Continue to Twitter"};
    if (kind == "facebook") return &facebook;
    if (kind == "twitter") return &twitter;
    return nullptr;
}

}  // namespace

platform::Rect PopupWindowView::webArea(App& app) {
    const ScreenMetrics& m = Display::of(app).metrics();
    // On a 480 by 320 screen with its corner at 0, 0 this gives x 30, y 33, width 420 and height
    // 260, which leaves 27 points free below.
    return {m.screenLeft + WEB_MARGIN / 2, m.screenTop + 0.55 * WEB_MARGIN,
            m.screenWidth - WEB_MARGIN, m.screenHeight - WEB_MARGIN};
}

void PopupWindowView::showOffline(App& app) {
    // A second call adds no second note. A social window has its paragraph in message from the
    // start, so there the call does nothing.
    if (message) return;
    const platform::Rect a = webArea(app);
    auto note = Display::of(app).newText(nullptr, translate(app, "Page not available offline"),
                                         a.x + a.w / 2, a.y + a.h / 2, a.w - 40, 0,
                                         storeFont(app, "medFont"), 16, "c");
    if (!note) return;
    note->setTextColor(255, 255, 255);
    insertAt(indexOf(closeButton.get()), note);
    message = note;
}

std::shared_ptr<PopupWindowView> PopupWindowView::make(App& app, const std::string& kind) {
    const SocialKind* social = socialKind(kind);
    // Checked before anything is created, so an unknown kind leaves no display objects behind.
    if (kind != "web" && !social) throw AppError("PopupWindow: no window of kind " + kind);
    Display& d = Display::of(app);
    const ScreenMetrics& m = d.metrics();
    AtlasSheet sheet = Atlas::of(app).open("img/spritesGlobal");
    auto view = std::make_shared<PopupWindowView>();
    view->kind_ = kind;

    auto veil = d.newRect(view, m.screenLeft, m.screenTop, m.screenWidth, m.screenHeight, "tl");
    DisplayMethods::setFillColor(veil, 0, 0, 0, VEIL_ALPHA);
    view->black = veil;
    view->closeButton = sheet.still("closeButton");
    if (!view->closeButton) throw AppError("The sprite name: closeButton was not found!");

    if (!social) {
        const platform::Rect a = webArea(app);
        // The frame reaches 5 points beyond the web area on each side: an area of 420 by 260 at
        // 30, 33 gets a frame of 430 by 270 at 25, 28.
        auto frame = d.newRect(view, a.x - FRAME, a.y - FRAME, a.w + 2 * FRAME, a.h + 2 * FRAME,
                               "tl");
        DisplayMethods::setFillColor(frame, 0, 0, 0);
        view->frame = frame;
        view->closeButton->x = a.x + a.w + 8;
        view->closeButton->y = a.y - 8;
        view->insert(view->closeButton);
        return view;
    }

    auto panel = d.newRoundedRect(view, m.centerX, m.centerY, PANEL_W, PANEL_H, 8, "c");
    DisplayMethods::setFillColor(panel, 255, 255, 255);
    panel->setStrokeColor({181, 175, 170, 255});
    panel->strokeWidth = 2;
    view->panel = panel;
    // The button sits on the panel's top right corner, 120 right of the screen's centre and 70
    // above it.
    view->closeButton->x = m.centerX + PANEL_W / 2;
    view->closeButton->y = m.centerY - PANEL_H / 2;
    view->insert(view->closeButton);

    auto button = d.newGroup();
    view->buttonDown = d.newImageRect(button, social->down, {}, BUTTON_W, BUTTON_H);
    // Both pictures share one place and size in the group, so the pressed look needs only a change
    // of visibility.
    view->buttonUp = d.newImageRect(button, social->up, {}, BUTTON_W, BUTTON_H);
    if (!view->buttonDown || !view->buttonUp)
        throw AppError(std::string("PopupWindow: cannot load ") + social->up);
    view->buttonDown->isVisible = false;
    auto label = d.newText(button, translate(app, social->label), 0.07 * BUTTON_W, 0,
                           storeFont(app, "medFont"), 14, "c");
    // Only shrinks: a long translation is fitted to 120 points, a short one keeps its natural
    // width.
    if (picture::contentWidth(*label) > 120) picture::fitWidth(*label, 120);
    view->label = label;
    // Read once the label is in, so the width covers the whole group. At 175 points the button
    // moves 1.75 left of centre.
    const double bw = button->localBounds().w;
    button->x = m.centerX - 0.01 * bw;
    button->y = m.centerY + 0.24 * PANEL_H;
    view->insert(button);
    view->button = button;

    ParagraphOptions po;
    po.size = 16;
    po.font = storeFont(app, "medFont");
    po.align = "center";
    po.lineHeight = 1.1;
    po.color = Value(Table::list({Value(9), Value(40), Value(74)}));
    auto message = d.newParagraph(translate(app, social->message), 30, po);
    message->setReferencePoint(platform::Anchor::Center);
    // The limit is 204 points of the panel's 240, and again only a wider text is changed.
    if (picture::contentWidth(*message) > 0.85 * PANEL_W)
        picture::fitWidth(*message, 0.85 * PANEL_W);
    message->x = m.centerX;
    message->y = m.centerY - 0.17 * PANEL_H;
    view->insert(message);
    view->message = message;
    return view;
}

}  // namespace iq
