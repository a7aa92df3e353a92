// The native side of the game: alert dialogs (in-game modal panels), the activity indicator,
// opening web addresses in the system browser, the in-app web popup, video playback and
// quitting. Everything answers on the game thread, at a frame.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/AlertQueue.hpp"
#include "platform/Deferred.hpp"
#include "platform/Geometry.hpp"
#include "platform/Group.hpp"

namespace iq::platform {

class Engine;
class NativePanels;
class VideoPlayer;

struct WebPopupOptions {
    // Hears each address the popup loads; answering false closes the popup.
    std::function<bool(const std::string& url)> urlListener;
    // Called when the popup's own close button closed it (not on cancelWebPopup()).
    std::function<void()> onClosed;
};

struct WebPopupInfo {
    std::string url;
    Rect area;
};

class Native {
public:
    explicit Native(Engine& e);
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    // --- alerts --------------------------------------------------------------------------
    // Shows (or queues behind the one shown) an alert with one to three buttons. The
    // callback gets the 1-based button number, or 0 when the back key dismissed it.
    AlertQueue::Id showAlert(const std::string& title, const std::string& message,
                             std::vector<std::string> buttons, AlertQueue::Callback done);
    std::optional<Alert> activeAlert() const;
    // Answers the shown alert as if its button n (0: dismissed) had been chosen.
    bool answerAlert(int n);
    bool cancelAlert(AlertQueue::Id id);
    // A titled list in an alert panel with one button, "OK" or the label given (the game
    // network's lists).
    void showList(const std::string& title, std::vector<std::string> lines,
                  const std::string& okLabel = "OK");

    // --- activity indicator --------------------------------------------------------------
    void setActivityIndicator(bool on);
    bool activityIndicator() const { return activity_; }

    // --- system browser ------------------------------------------------------------------
    // Opens an http or https address with xdg-open (never through a shell; not at all in
    // headless runs). Every accepted address is recorded; false when refused.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return opened_; }

    // --- web popup -----------------------------------------------------------------------
    // A box over the given content area showing the address, with an "Open in browser"
    // button and a close button. Only http and https addresses are shown.
    bool showWebPopup(const Rect& area, const std::string& url, WebPopupOptions options = {});
    void cancelWebPopup();
    std::optional<WebPopupInfo> activeWebPopup() const;
    // What the popup's buttons do, for the harness.
    bool pressWebPopupOpen();
    bool pressWebPopupClose();

    // --- video ---------------------------------------------------------------------------
    // Plays a video of the resource folder full screen (VideoPlayer); onComplete runs once,
    // when it ended, was closed, or could not be played (then at the next frame).
    void playVideo(const std::string& path, bool showControls, std::function<void()> onComplete);
    const std::vector<std::string>& playedVideos() const { return videos_; }
    VideoPlayer& video() { return *video_; }

    // --- quitting ------------------------------------------------------------------------
    // Sends the exit lifecycle event (the store is saved on it); the engine stops after it.
    void quit();
    bool quitting() const { return quitting_; }

    // Step 1 of a frame: delivers what is due and keeps the panels on top of the game.
    void update();
    // Puts the overlay on top of the stage while it shows something and takes it off
    // otherwise; the engine calls it again before drawing, after the game has moved its
    // groups about during the frame.
    void keepOnTop();

    const GroupPtr& overlay() const;
    NativePanels& panels() { return *panels_; }

private:
    void refreshAlert();
    void closeWebPopup(bool byUser);
    void reapChildren();

    Engine& engine_;
    std::unique_ptr<NativePanels> panels_;
    std::unique_ptr<VideoPlayer> video_;
    AlertQueue alerts_;
    AlertQueue::Id shownAlert_ = 0;
    std::uint64_t keyListener_ = 0;
    Deferred pending_;
    bool activity_ = false;
    std::vector<std::string> opened_;
    std::vector<pid_t> children_;
    struct Web {
        WebPopupInfo info;
        WebPopupOptions options;
        std::uint64_t generation;
    };
    std::optional<Web> web_;
    std::uint64_t webGeneration_ = 0;
    std::vector<std::string> videos_;
    bool quitting_ = false;
};

}  // namespace iq::platform
