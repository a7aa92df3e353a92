// The banner that slides up from the bottom edge when an objective completes: it ticks its
// check box, shows the caption ("Objective Complete" in the player's language) and then the
// objective's name, and slides away. Completions that come meanwhile wait their turn.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "framework/core/Scope.hpp"
#include "framework/events/Manager.hpp"
#include "framework/u.hpp"
#include "platform/Group.hpp"
#include "plugin/Objectives/ObjectivesModel.hpp"

namespace iq {

class ObjectivesBanner {
public:
    static constexpr double SLIDE_MS = 750;
    static constexpr double HOLD_MS = 3500;
    static constexpr double SHOW_MS = 5000;  // from the slide up to the removal

    explicit ObjectivesBanner(App& app);
    ~ObjectivesBanner();
    ObjectivesBanner(const ObjectivesBanner&) = delete;
    ObjectivesBanner& operator=(const ObjectivesBanner&) = delete;

    void setModel(ObjectivesModel model) { model_ = std::move(model); }
    void setTranslatedObjectiveComplete(std::string caption) { caption_ = std::move(caption); }

    // Entries waiting, the one on screen first.
    std::size_t queued() const { return queue_.size(); }
    // The banner on screen, or null.
    const platform::GroupPtr& showing() const { return group_; }

private:
    struct Entry {
        int rank = 0;
        int target = 0;
    };

    void onObjective(const AppEvent& e);
    void showFirst();
    void finish();
    std::string nameOf(const Entry& e) const;

    App& app_;
    ObjectivesModel model_;
    std::string caption_ = "Objective Complete";
    std::deque<Entry> queue_;
    platform::GroupPtr group_;
    Scope scope_;       // the banner on screen: its tweens
    Scope listeners_;   // the bus listener, for the banner's whole life
};

}  // namespace iq
