// The store-rating prompt after a newly opened episode: "Enjoying Inkquake?" with "Yes",
// "Remind me later" and "Please do not ask again". It is due while the store's `ratePrompt`
// is 1; an answer is saved at once, and a dismissal (the back key) changes nothing.
#pragma once

#include <string>

#include "framework/u.hpp"
#include "platform/AlertQueue.hpp"

namespace iq {

class RatePrompt {
public:
    static constexpr const char* KEY = "ratePrompt";
    enum Button { Dismissed = 0, Yes = 1, RemindLater = 2, NeverAgain = 3 };

    static bool due(App& app);
    // Shows the alert; its answer goes to `answer`.
    static platform::AlertQueue::Id show(App& app);
    static void answer(App& app, int button);
    // The rating page of this device from the settings: on iOS the review page of the
    // listing named by APP_ID ("{appId}" in `store.reviewPage` stands for it, encoded),
    // elsewhere `store.storePage`. Empty when none is set.
    static std::string ratingPage(App& app);
};

}  // namespace iq
