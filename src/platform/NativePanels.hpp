// The look of the native dialogs: the alert panel, the web popup box and the activity
// indicator, built from shapes and texts in an overlay group that stays above the game, in
// the game's own look: a paper card with a dark rim and glossy buttons, its texts in the
// faces the game hands down (so a Japanese dialog draws in the Japanese face).
// An alert sits on a veil that takes every touch, so nothing beneath can be touched; the web
// popup takes the touches inside its box only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/AlertQueue.hpp"
#include "platform/Geometry.hpp"
#include "platform/Group.hpp"
#include "platform/Text.hpp"

namespace iq::platform {

class Renderer;

class NativePanels {
public:
    static constexpr const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // renderer measures the texts; without one (or without the font) panels have no texts.
    NativePanels(Renderer* renderer, double contentW, double contentH);

    // The game's choice of faces for the panels' texts; what is shown is built again in
    // them. Without a choice the panels draw in DejaVu Sans.
    void setFaceChooser(FaceChooser chooser);
    // The faces a panel text of this kind is drawn in.
    FaceFiles facesFor(std::string_view text, PanelText kind) const;

    const GroupPtr& overlay() const { return overlay_; }
    // A removed overlay (the game cleared the stage, which removes everything in it) is made
    // anew with its panels built again; true when that happened.
    bool renewIfRemoved();
    bool empty() const { return !alert_ && !web_ && !activity_; }

    void showAlert(const Alert& a, std::function<void(int button)> onButton);
    void hideAlert();
    void showWebPopup(const Rect& area, const std::string& url, std::function<void()> onOpen,
                      std::function<void()> onClose);
    void hideWebPopup();
    void setActivity(bool on);
    // Turns the activity indicator one step and lets closed panels go (once a frame).
    void tick();

    // How the web popup names a page: its site (without any credentials) and its path
    // (without the query, which may carry ids).
    static std::pair<std::string, std::string> pageName(const std::string& url);

    // The touchable parts, for tests and the harness (null when not shown).
    DisplayPtr alertButton(int n) const;
    DisplayPtr webOpenButton() const { return webOpen_; }
    DisplayPtr webCloseButton() const { return webClose_; }
    const GroupPtr& alertPanel() const { return alert_; }
    const GroupPtr& activityIndicator() const { return activity_; }

private:
    DisplayPtr makeText(const std::string& s, double size, PanelText kind, double boxWidth = 0);
    DisplayPtr makeVeil(double alpha) const;
    GroupPtr makeButton(const std::string& label, double cx, double cy, double w, double h,
                        std::function<void()> onTap);
    void restack();
    void placeActivity();

    // What is shown, to build it again.
    struct AlertArgs {
        Alert alert;
        std::function<void(int)> onButton;
    };
    struct WebArgs {
        Rect area;
        std::string url;
        std::function<void()> onOpen, onClose;
    };
    std::optional<AlertArgs> alertArgs_;
    std::optional<WebArgs> webArgs_;

    Renderer* renderer_;
    double w_, h_;
    bool fonts_ = false;
    FaceChooser chooser_;
    GroupPtr overlay_;
    GroupPtr alert_, web_, activity_;
    std::vector<DisplayPtr> alertButtons_;
    // Panels taken down during a touch stay alive until the next tick, since the touch
    // that closed them may still be running their listener.
    std::vector<GroupPtr> retired_;
    DisplayPtr webOpen_, webClose_;
    int spinStep_ = 0;
    double alertTop_ = 0;  // the alert panel's top edge, while one is shown
};

}  // namespace iq::platform
