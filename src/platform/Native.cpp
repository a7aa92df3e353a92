/*
 * Keeps the state behind the alerts, activity spinner, web popup, video and browser launches,
 * while NativePanels draws the panels and reports their button taps back. Showing, answering or
 * cancelling an alert changes the queue first, then refreshAlert() brings the panel into line with
 * it. A popup's URL listener is put off through pending_, which update() runs once a frame.
 * Changes to what is on show end in keepOnTop(), which decides whether the overlay belongs on the
 * stage and puts it last there.
 */
#include "platform/Native.hpp"

#include <SDL_log.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

#include "platform/Engine.hpp"
#include "platform/Http.hpp"
#include "platform/Input.hpp"
#include "platform/NativePanels.hpp"
#include "platform/Renderer.hpp"
#include "platform/Stage.hpp"
#include "platform/VideoPlayer.hpp"

// POSIX leaves this declaration to the program; passing it on gives the browser the game's own
// environment.
extern char** environ;

namespace iq::platform {

namespace {

void debug(const char* what) {
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "native: %s", what);
}

}  // namespace

// The engine's renderer, stage and input must exist by now, as all three are used here.
Native::Native(Engine& e) : engine_(e) {
    panels_ = std::make_unique<NativePanels>(&e.renderer(), e.stage().contentWidth(),
                                             e.stage().contentHeight());
    video_ = std::make_unique<VideoPlayer>(e);
    // While an alert is up it hears every key first and lets none through but the volume
    // keys, which stay the system's.
    keyListener_ = e.input().addKeyListener(
        [this](const KeyEvent& k) {
            if (!alerts_.active()) return false;
            if (k.phase == KeyPhase::Down && alerts_.handleKey(k.keyName)) refreshAlert();
            return k.keyName.find("volume") == std::string::npos;
        },
        Input::PRIORITY_MODAL);
}

Native::~Native() {
    // The listener captures this, so it has to go before the members it reads.
    engine_.input().removeKeyListener(keyListener_);
    if (auto root = engine_.stage().root()) root->detach(panels_->overlay().get());
    reapChildren();
}

const GroupPtr& Native::overlay() const {
    return panels_->overlay();
}

// --- alerts ----------------------------------------------------------------------------

AlertQueue::Id Native::showAlert(const std::string& title, const std::string& message,
                                 std::vector<std::string> buttons, AlertQueue::Callback done) {
    auto id = alerts_.show({title, message, std::move(buttons)}, std::move(done));
    refreshAlert();
    return id;
}

std::optional<Alert> Native::activeAlert() const {
    if (const Alert* a = alerts_.active()) return *a;
    return std::nullopt;
}

bool Native::answerAlert(int n) {
    // Answering may bring up the next queued alert, so the panel is matched to the queue again
    // afterwards.
    const bool ok = alerts_.answer(n);
    refreshAlert();
    return ok;
}

bool Native::cancelAlert(AlertQueue::Id id) {
    const bool ok = alerts_.cancel(id);
    refreshAlert();
    return ok;
}

void Native::showList(const std::string& title, std::vector<std::string> lines,
                      const std::string& okLabel) {
    // With 20 lines the panel shows the first 14 and then "..."; with exactly 14 there is no
    // ellipsis.
    constexpr std::size_t MAX_LINES = 14;
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < MAX_LINES; ++i)
        text += (i ? "\n" : "") + lines[i];
    if (lines.size() > MAX_LINES) text += "\n...";
    showAlert(title, text, {okLabel}, nullptr);
}

void Native::refreshAlert() {
    // An alert queued behind the shown one leaves the active id as it was, so the panel is not
    // rebuilt.
    if (alerts_.activeId() == shownAlert_) return;
    shownAlert_ = alerts_.activeId();
    if (const Alert* a = alerts_.active())
        panels_->showAlert(*a, [this](int n) { answerAlert(n); });
    else
        panels_->hideAlert();
    keepOnTop();
}

// --- activity indicator ----------------------------------------------------------------

void Native::setActivityIndicator(bool on) {
    activity_ = on;
    panels_->setActivity(on);
    keepOnTop();
}

// --- system browser --------------------------------------------------------------------

bool Native::openURL(const std::string& url) {
    if (!Http::isWebUrl(url)) {
        debug("openURL refused: only http and https addresses are opened");
        return false;
    }
    // Recorded before the launch, so headless runs and failed starts are listed too.
    opened_.push_back(url);
    if (engine_.headless()) return true;
    // The address is one argument of xdg-open; no shell ever sees it.
    std::string prog = "xdg-open";
    // The array ends with a null pointer, and posix_spawnp wants char* although it does not write
    // to the strings, hence the cast.
    std::vector<char*> argv{prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) {
        debug("openURL: xdg-open could not be started");
        return false;
    }
    children_.push_back(pid);
    return true;
}

void Native::reapChildren() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        // waitpid gives 0 while the child runs, its pid once it has ended and -1 on error; the
        // last two drop the entry. WNOHANG keeps the frame from waiting on a browser.
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

// --- web popup -------------------------------------------------------------------------

bool Native::showWebPopup(const Rect& area, const std::string& url, WebPopupOptions options) {
    if (!Http::isWebUrl(url)) {
        debug("web popup refused: only http and https addresses are shown");
        return false;
    }
    // Tells popups apart: if popup 1 is replaced by popup 2 before the next update(), the call
    // posted for 1 finds generation 2 and does nothing.
    const std::uint64_t gen = ++webGeneration_;
    web_ = Web{{url, area}, std::move(options), gen};
    panels_->showWebPopup(
        area, url, [this] { pressWebPopupOpen(); }, [this] { pressWebPopupClose(); });
    if (web_->options.urlListener) {
        pending_.post([this, gen] {
            if (!web_ || web_->generation != gen) return;
            // A copy, because the listener may itself close or replace the popup, destroying the
            // stored function while it runs. The same possibility is why web_ and its generation
            // are checked again after the call.
            auto listener = web_->options.urlListener;
            if (!listener(web_->info.url) && web_ && web_->generation == gen) closeWebPopup(false);
        });
    }
    keepOnTop();
    return true;
}

void Native::closeWebPopup(bool byUser) {
    if (!web_) return;
    // Taken out before the reset destroys it, and called last, so the callback finds the popup
    // gone and can open another.
    auto onClosed = std::move(web_->options.onClosed);
    web_.reset();
    panels_->hideWebPopup();
    keepOnTop();
    if (byUser && onClosed) onClosed();
}

void Native::cancelWebPopup() {
    closeWebPopup(false);
}

std::optional<WebPopupInfo> Native::activeWebPopup() const {
    if (web_) return web_->info;
    return std::nullopt;
}

bool Native::pressWebPopupOpen() {
    if (!web_) return false;
    std::string url = web_->info.url;
    return openURL(url);
}

bool Native::pressWebPopupClose() {
    if (!web_) return false;
    closeWebPopup(true);
    return true;
}

// --- video -----------------------------------------------------------------------------

void Native::playVideo(const std::string& path, bool showControls,
                       std::function<void()> onComplete) {
    videos_.push_back(path);
    video_->play(path, showControls, std::move(onComplete));
}

// --- quitting --------------------------------------------------------------------------

void Native::quit() {
    // Further calls do nothing, so Exit is queued once.
    if (quitting_) return;
    quitting_ = true;
    engine_.input().queueLifecycle(Lifecycle::Exit);
}

// --- the frame -------------------------------------------------------------------------

void Native::update() {
    reapChildren();
    pending_.run();
    video_->update(engine_.clock().now());
    // Frees panels hidden earlier, which were kept alive because a button's listener may still
    // have been running when its panel was hidden.
    panels_->tick();
    keepOnTop();
}

void Native::keepOnTop() {
    auto root = engine_.stage().root();
    if (!root) return;
    video_->keepOnTop();
    // If the overlay was removed from outside, this makes a new group and rebuilds its panels; the
    // new group is not on the stage yet.
    const bool renewed = panels_->renewIfRemoved();
    const GroupPtr& overlay = panels_->overlay();
    if (panels_->empty()) {
        // Out of the tree while there is nothing to show, so the game's stage is its own.
        if (overlay->parent()) root->detach(overlay.get());
        return;
    }
    // Children count from 1, so child(numChildren()) is the frontmost; the overlay is inserted
    // again only when something else holds that place.
    if (renewed || root->child(root->numChildren()) != overlay) root->insert(overlay);
}

}  // namespace iq::platform
