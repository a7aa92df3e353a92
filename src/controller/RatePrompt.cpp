/*
 * Keeps the rating request as one stored number, 1 for ask and -1 for do not ask. `due` reads it,
 * `show` puts up the alert and passes the pressed button to `answer`, and `answer` rewrites the
 * number and for Yes opens the address from `ratingPage`.
 */
#include "controller/RatePrompt.hpp"

#include "framework/core/Constants.hpp"
#include "framework/core/Data.hpp"
#include "framework/core/Platform.hpp"
#include "helpers/util/Url.hpp"
#include "model/Translations.hpp"
#include "platform/Engine.hpp"
#include "platform/Native.hpp"
#include "platform/Services.hpp"
#include "platform/Settings.hpp"

namespace iq {

bool RatePrompt::due(App& app) { return app.data().get(KEY).asNumber(0) == 1; }

platform::AlertQueue::Id RatePrompt::show(App& app) {
    return app.engine().native().showAlert(
        translate(app, "Enjoying Inkquake?"), translate(app, "Show your support by rating the game."),
        {translate(app, "Yes"), translate(app, "Remind me later"), translate(app, "Please do not ask again")},
        [&app](int button) { answer(app, button); });
}

void RatePrompt::answer(App& app, int button) {
    if (button < Yes || button > NeverAgain) return;  // dismissed: nothing changes
    Data& data = app.data();
    // Each real answer first switches the prompt off; only "Remind me later" then puts the 1 back,
    // so `due` is true again.
    data.set(KEY, Value(-1));
    if (button == Yes) app.engine().services().store().openRatingPage(ratingPage(app));
    if (button == RemindLater) data.set(KEY, Value(1), true);
    data.save();
}

std::string RatePrompt::ratingPage(App& app) {
    const platform::Settings& s = app.engine().settings();
    if (!app.platform().record().ios) return s.text("store.storePage");
    std::string page = s.text("store.reviewPage");
    const std::string id = url::percentEncode(app.constants().get("APP_ID").textOr(""));
    const std::string slot = "{appId}";
    // The search resumes behind the inserted id, so inserted text is not scanned again:
    // "a{appId}b" with id "42" becomes "a42b" and continues at index 3.
    for (auto at = page.find(slot); at != std::string::npos; at = page.find(slot, at + id.size()))
        page.replace(at, slot.size(), id);
    return page;
}

}  // namespace iq
