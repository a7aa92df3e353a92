#include "platform/NativePanels.hpp"

#include <cmath>
#include <filesystem>

#include "platform/Input.hpp"
#include "platform/Shapes.hpp"
#include "platform/Text.hpp"

namespace iq::platform {

namespace {

// The game's colours: navy ink on paper, a dark rim, sky-blue glossy buttons.
const Color INK{0, 38, 76, 255};
const Color MESSAGE_INK{52, 58, 72, 255};
const Color PAPER{253, 251, 246, 255};
const Color RIM{38, 38, 58, 255};
const Gradient BUTTON{{128, 200, 252, 255}, {66, 150, 228, 255}, GradientDirection::Down};
const Gradient BUTTON_DOWN{{80, 150, 210, 255}, {44, 110, 180, 255}, GradientDirection::Down};
constexpr double PANEL_W = 268;
constexpr double RIM_W = 3;

// A button acts when the finger lifts over it; every phase is taken so that nothing below
// hears the touch.
bool tapListener(const TouchEvent& e, Shape& face, const std::function<void()>& onTap) {
    switch (e.phase) {
        case TouchPhase::Began:
        case TouchPhase::Moved: face.setFillGradient(BUTTON_DOWN); break;
        case TouchPhase::Cancelled: face.setFillGradient(BUTTON); break;
        case TouchPhase::Ended:
            face.setFillGradient(BUTTON);
            if (onTap) onTap();
            break;
    }
    return true;
}

std::string shortened(const std::string& s, std::size_t max) {
    if (s.size() <= max) return s;
    return s.substr(0, max - 3) + "...";
}

}  // namespace

std::pair<std::string, std::string> NativePanels::pageName(const std::string& url) {
    std::string rest = url;
    if (auto scheme = rest.find("://"); scheme != std::string::npos) rest = rest.substr(scheme + 3);
    const auto slash = rest.find_first_of("/?#");
    std::string site = slash == std::string::npos ? rest : rest.substr(0, slash);
    std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
    // Credentials before the host are never shown.
    if (auto at = site.rfind('@'); at != std::string::npos) site = site.substr(at + 1);
    if (auto q = path.find_first_of("?#"); q != std::string::npos) path = path.substr(0, q);
    if (path.empty()) path = "/";
    return {site, path};
}

NativePanels::NativePanels(Renderer* renderer, double contentW, double contentH)
    : renderer_(renderer), w_(contentW), h_(contentH), overlay_(Group::make()) {
    std::error_code ec;
    fonts_ =
        renderer_ && std::filesystem::exists(FONT, ec) && std::filesystem::exists(BOLD_FONT, ec);
    overlay_->name = "nativeOverlay";
}

void NativePanels::setFaceChooser(FaceChooser chooser) {
    chooser_ = std::move(chooser);
    // What is on show is built again in the new faces.
    auto alert = std::move(alertArgs_);
    auto web = std::move(webArgs_);
    if (web) showWebPopup(web->area, web->url, web->onOpen, web->onClose);
    if (alert) showAlert(alert->alert, alert->onButton);
}

FaceFiles NativePanels::facesFor(std::string_view text, PanelText kind) const {
    if (chooser_) {
        FaceFiles f = chooser_(text, kind);
        if (!f.path.empty()) return f;
    }
    return {kind == PanelText::Message ? FONT : BOLD_FONT, false, {}, false};
}

DisplayPtr NativePanels::makeText(const std::string& s, double size, PanelText kind,
                                  double boxWidth) {
    if (!fonts_ || s.empty()) return nullptr;
    const FaceFiles faces = facesFor(s, kind);
    TextStyle style;
    style.fontPath = faces.path;
    style.emboldened = faces.emboldened;
    style.fallbackFontPath = faces.fallbackPath;
    style.fallbackEmboldened = faces.fallbackEmboldened;
    style.size = size;
    style.boxWidth = boxWidth;
    style.align = TextAlign::Center;
    auto t = Text::make(*renderer_, s, style);
    t->setTextColor(INK);
    return t;
}

DisplayPtr NativePanels::makeVeil(double alpha) const {
    // Three times the content area, so that the letterbox margins are covered too.
    auto veil = Rectangle::make(-w_, -h_, 3 * w_, 3 * h_);
    veil->setFillColor({0, 0, 0, 255});
    veil->alpha = alpha;
    veil->isHitTestable = true;
    veil->addTouchListener([](const TouchEvent&) { return true; });
    return veil;
}

GroupPtr NativePanels::makeButton(const std::string& label, double cx, double cy, double w,
                                  double h, std::function<void()> onTap) {
    // Drawn like the game's own buttons: a dark rim, a glossy face with a shine across its
    // top and a deeper lower edge, the label in the game's ink.
    auto g = Group::make();
    const double left = cx - w / 2, top = cy - h / 2;
    const double radius = std::min(h / 2, 12.0);
    auto rim = RoundedRectangle::make(left - RIM_W, top - RIM_W, w + 2 * RIM_W, h + 2 * RIM_W,
                                      radius + RIM_W);
    rim->setFillColor(RIM);
    g->insert(rim);
    auto edge = RoundedRectangle::make(left, top, w, h, radius);
    edge->setFillColor({40, 110, 190, 255});
    g->insert(edge);
    auto face = RoundedRectangle::make(left, top, w, h - 3, radius);
    face->setFillGradient(BUTTON);
    Shape* faceRaw = face.get();
    g->insert(face);
    if (h >= 24) {
        auto shine = RoundedRectangle::make(left + 6, top + 3, w - 12, (h - 3) * 0.36, radius / 2);
        shine->setFillColor({255, 255, 255, 255});
        shine->alpha = 0.35;
        g->insert(shine);
    }
    if (auto t = makeText(label, h >= 24 ? 15 : 13, PanelText::Button)) {
        static_cast<Text&>(*t).setTextColor(INK);
        // Long labels shrink to fit the button.
        if (t->width() > w - 12) t->xScale = t->yScale = (w - 12) / t->width();
        t->x = cx;
        t->y = cy - 1;
        g->insert(t);
    }
    g->addTouchListener([faceRaw, onTap = std::move(onTap)](const TouchEvent& e) {
        return tapListener(e, *faceRaw, onTap);
    });
    return g;
}

void NativePanels::showAlert(const Alert& a, std::function<void(int)> onButton) {
    hideAlert();
    alertArgs_ = AlertArgs{a, onButton};
    alert_ = Group::make();
    alert_->insert(makeVeil(150.0 / 255));
    // A title that nearly fits one line is shrunk onto it rather than leaving a word (or a
    // lone question mark, where a script has no spaces) on a line of its own.
    auto title = makeText(a.title, 20, PanelText::Title);
    if (title && title->width() > PANEL_W - 30) {
        if (title->width() * 0.75 <= PANEL_W - 30)
            title->xScale = title->yScale = (PANEL_W - 30) / title->width();
        else
            title = makeText(a.title, 20, PanelText::Title, PANEL_W - 30);
    }
    auto message = makeText(a.message, 14, PanelText::Message, PANEL_W - 30);
    if (title) static_cast<Text&>(*title).setTextColor(INK);
    if (message) static_cast<Text&>(*message).setTextColor(MESSAGE_INK);
    const double titleH = title ? title->height() * title->yScale : 0;
    const double messageH = message ? message->height() : 0;
    const double buttonH = 36;
    const double n = static_cast<double>(a.buttons.size());
    // Two buttons share a row; three stack, as the longest labels need the width.
    const bool stacked = a.buttons.size() > 2;
    const double buttonsH = stacked ? n * (buttonH + 10) - 10 : buttonH;
    const double panelH = 20 + titleH + (messageH > 0 ? 10 + messageH : 0) + 18 + buttonsH + 16;
    const double left = (w_ - PANEL_W) / 2, top = (h_ - panelH) / 2;

    auto shadow = RoundedRectangle::make(left + 6, top + 7, PANEL_W, panelH, 14);
    shadow->setFillColor({0, 0, 0, 255});
    shadow->alpha = 0.35;
    alert_->insert(shadow);
    auto panel = RoundedRectangle::make(left, top, PANEL_W, panelH, 14);
    panel->setFillColor(PAPER);
    panel->setStrokeColor(RIM);
    panel->strokeWidth = RIM_W;
    alert_->insert(panel);
    alertTop_ = top;
    double y = top + 20;
    if (title) {
        title->x = w_ / 2;
        title->y = y + titleH / 2;
        alert_->insert(title);
        y += titleH;
    }
    if (message) {
        y += 10;
        message->x = w_ / 2;
        message->y = y + messageH / 2;
        alert_->insert(message);
        y += messageH;
    }
    y += 18;
    alertButtons_.clear();
    for (std::size_t i = 0; i < a.buttons.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        double cx, cy, bw;
        if (stacked) {
            bw = PANEL_W - 40;
            cx = w_ / 2;
            cy = y + buttonH / 2 + static_cast<double>(i) * (buttonH + 10);
        } else {
            bw = (PANEL_W - 40 - (n - 1) * 14) / n;
            cx = left + 20 + bw / 2 + static_cast<double>(i) * (bw + 14);
            cy = y + buttonH / 2;
        }
        auto b =
            makeButton(a.buttons[i], cx, cy, bw, buttonH, [onButton, number] { onButton(number); });
        alertButtons_.push_back(b);
        alert_->insert(b);
    }
    overlay_->insert(alert_);
    placeActivity();
    restack();
}

void NativePanels::hideAlert() {
    alertArgs_.reset();
    if (alert_) {
        alert_->removeSelf();
        retired_.push_back(alert_);
    }
    alert_.reset();
    alertButtons_.clear();
    placeActivity();
}

DisplayPtr NativePanels::alertButton(int n) const {
    if (n < 1 || n > static_cast<int>(alertButtons_.size())) return nullptr;
    return alertButtons_[static_cast<std::size_t>(n - 1)];
}

void NativePanels::showWebPopup(const Rect& area, const std::string& url,
                                std::function<void()> onOpen, std::function<void()> onClose) {
    hideWebPopup();
    webArgs_ = WebArgs{area, url, onOpen, onClose};
    web_ = Group::make();
    // Like a real web view the box takes the touches inside it and no others: the game's
    // own frame and close button around it stay usable.
    auto box = Rectangle::make(area.x, area.y, area.w, area.h);
    box->setFillColor({250, 250, 250, 255});
    box->setStrokeColor(RIM);
    box->strokeWidth = 1;
    box->addTouchListener([](const TouchEvent&) { return true; });
    web_->insert(box);
    auto bar = Rectangle::make(area.x, area.y, area.w, 26);
    bar->setFillColor({225, 228, 232, 255});
    web_->insert(bar);
    // The address, shortened to what fits a line of the bar.
    const auto chars = static_cast<std::size_t>(std::max(8.0, (area.w - 40) / 6.2));
    if (auto t = makeText(shortened(url, chars), 10, PanelText::Message)) {
        t->x = area.x + 26 + (area.w - 26) / 2;
        t->y = area.y + 13;
        web_->insert(t);
    }
    // The page named by its site and path, as a player would read it.
    const auto [site, path] = pageName(url);
    if (auto t = makeText(shortened(site, chars / 2 + 4), 16, PanelText::Title, area.w - 30)) {
        t->x = area.x + area.w / 2;
        t->y = area.y + area.h / 2 - 78;
        web_->insert(t);
    }
    if (auto t = makeText(shortened(path, chars), 11, PanelText::Message, area.w - 30)) {
        t->x = area.x + area.w / 2;
        t->y = area.y + area.h / 2 - 56;
        web_->insert(t);
    }
    if (auto t = makeText("This page opens in your web browser.", 12, PanelText::Message, area.w - 30)) {
        t->x = area.x + area.w / 2;
        t->y = area.y + area.h / 2 - 22;
        web_->insert(t);
    }
    auto open = makeButton("Open in browser", area.x + area.w / 2, area.y + area.h / 2 + 20,
                           std::min(180.0, area.w - 20), 34, std::move(onOpen));
    web_->insert(open);
    webOpen_ = open;
    // The close button sits at the bar's left end, clear of the corner where the game puts
    // its own.
    auto close = makeButton("X", area.x + 13, area.y + 13, 22, 22, std::move(onClose));
    web_->insert(close);
    webClose_ = close;
    overlay_->insert(web_);
    restack();
}

void NativePanels::hideWebPopup() {
    webArgs_.reset();
    if (web_) {
        web_->removeSelf();
        retired_.push_back(web_);
    }
    web_.reset();
    webOpen_.reset();
    webClose_.reset();
}

void NativePanels::setActivity(bool on) {
    if (!on) {
        if (activity_) activity_->removeSelf();
        activity_.reset();
        return;
    }
    if (activity_) return;
    activity_ = Group::make();
    auto back = RoundedRectangle::make(-30, -30, 60, 60, 10);
    back->setFillColor({0, 0, 0, 255});
    back->alpha = 0.7;
    activity_->insert(back);
    auto spinner = Group::make();
    spinner->name = "spinner";
    for (int i = 0; i < 8; ++i) {
        const double angle = i * M_PI / 4;
        auto dot = Circle::make(16 * std::sin(angle), -16 * std::cos(angle), 3.5);
        dot->setFillColor({255, 255, 255, 255});
        dot->alpha = 0.25 + 0.75 * (i / 7.0);
        spinner->insert(dot);
    }
    activity_->insert(spinner);
    overlay_->insert(activity_);
    placeActivity();
    restack();
}

void NativePanels::placeActivity() {
    if (!activity_) return;
    // Centred on the screen; above an alert's panel while one is up, so that it never
    // covers the message the player is asked about.
    activity_->x = w_ / 2;
    activity_->y = alert_ ? std::max(34.0, alertTop_ - 44) : h_ / 2;
}

void NativePanels::tick() {
    retired_.clear();
    if (!activity_) return;
    // An eighth of a turn every three frames: ten steps a second, like a system spinner.
    spinStep_ = (spinStep_ + 1) % 24;
    if (auto spinner = activity_->child(2)) spinner->rotation = (spinStep_ / 3) * 45.0;
}

bool NativePanels::renewIfRemoved() {
    if (!overlay_->removed()) return false;
    overlay_ = Group::make();
    overlay_->name = "nativeOverlay";
    auto alert = std::move(alertArgs_);
    auto web = std::move(webArgs_);
    const bool activity = activity_ != nullptr;
    alert_.reset();
    web_.reset();
    activity_.reset();
    alertButtons_.clear();
    webOpen_.reset();
    webClose_.reset();
    if (web) showWebPopup(web->area, web->url, web->onOpen, web->onClose);
    if (alert) showAlert(alert->alert, alert->onButton);
    if (activity) setActivity(true);
    return true;
}

void NativePanels::restack() {
    // An alert stays above a web popup, the spinner above both.
    for (const auto& g : {web_, alert_, activity_})
        if (g) overlay_->insert(g);
}

}  // namespace iq::platform
