#include "controller/PopupWindow.hpp"

#include "framework/display/DisplayMethods.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Native.hpp"
#include "platform/Stage.hpp"

namespace iq {

namespace {

// What one open window needs to close itself, shared by its listeners.
struct WindowState {
    App* app = nullptr;
    std::weak_ptr<PopupWindowView> view;
    std::string kind, url;
    platform::DisplayObject::ListenerId closeListener = 0, buttonListener = 0, veilListener = 0;
    bool closing = false;
};

void closeWindow(const std::shared_ptr<WindowState>& s, bool cancelWeb) {
    auto view = s->view.lock();
    if (!view || s->closing) return;
    s->closing = true;
    if (s->closeListener) view->closeButton->removeTouchListener(s->closeListener);
    if (view->button && s->buttonListener) view->button->removeTouchListener(s->buttonListener);
    s->closeListener = s->buttonListener = 0;
    if (s->kind == "web" && cancelWeb) s->app->engine().native().cancelWebPopup();
    // The veil goes with the window, once it has faded.
    DisplayMethods::of(*s->app).fadeOutRemove(view, PopupWindow::CLOSE_FADE_MS);
}

}  // namespace

std::shared_ptr<PopupWindowView> PopupWindow::open(App& app, const std::string& kind,
                                                   const std::string& url) {
    auto view = PopupWindowView::make(app, kind);
    auto state = std::make_shared<WindowState>();
    state->app = &app;
    state->view = view;
    state->kind = kind;
    state->url = url;

    state->closeListener = view->closeButton->addTouchListener(
        [state](const platform::TouchEvent& e) {
            if (e.phase == platform::TouchPhase::Ended) closeWindow(state, true);
            return true;
        });
    if (view->button) {
        state->buttonListener = view->button->addTouchListener(
            [state](const platform::TouchEvent& e) {
                auto v = state->view.lock();
                if (!v) return true;
                if (e.phase == platform::TouchPhase::Began) {
                    v->buttonDown->isVisible = true;
                    v->buttonUp->isVisible = false;
                } else if (e.phase == platform::TouchPhase::Ended ||
                           e.phase == platform::TouchPhase::Cancelled) {
                    v->buttonDown->isVisible = false;
                    v->buttonUp->isVisible = true;
                    if (e.phase == platform::TouchPhase::Ended)
                        state->app->engine().native().openURL(state->url);
                }
                return true;
            });
    }
    // Nothing beneath the window can be touched while it exists.
    view->black->isHitTestable = true;
    state->veilListener = view->black->addTouchListener([](const platform::TouchEvent&) {
        return true;
    });

    app.engine().stage().root()->insert(view);
    DisplayMethods::of(app).fadeIn(view->black);
    if (kind == "web") {
        platform::WebPopupOptions o;
        // The page's own close button closes the whole window.
        o.onClosed = [state] { closeWindow(state, false); };
        if (url.empty()) {
            // Offline (no site is set): the window says so and waits for its close button.
            view->showOffline(app);
        } else if (!app.engine().native().showWebPopup(PopupWindowView::webArea(app), url,
                                                       std::move(o))) {
            // An address the popup refuses (not http or https) leaves nothing to show.
            closeWindow(state, false);
        }
    }
    return view;
}

}  // namespace iq
