// Sharing the rank: the question, the post to the social network and its answer.
#include "plugin/Objectives/ObjectivesPullDown.hpp"

#include <nlohmann/json.hpp>

#include "events.hpp"
#include "framework/core/Constants.hpp"
#include "framework/events/Manager.hpp"
#include "helpers/util/Url.hpp"
#include "model/Translations.hpp"
#include "platform/Engine.hpp"
#include "platform/Native.hpp"
#include "platform/Settings.hpp"
#include "plugin/FacebookConnect/FacebookConnect.hpp"
#include "plugin/Flurry/Flurry.hpp"
#include "plugin/Objectives/ObjectivesPullDownParts.hpp"

namespace iq {

using namespace pulldown;

// --- sharing ---------------------------------------------------------------------------------

FeedPost ObjectivesPullDown::feedPost() const {
    // Reads the rank title from the label build() made, so the post carries the title already
    // translated for the player. With no label, that place in the name stays empty.
    const platform::Settings& s = app_.engine().settings();
    const std::string site = s.text("productSite");
    const bool hd = app_.constants().get("HD").asBool();
    FeedPost post;
    post.name = translate(app_, "I've achieved rank:") + " " + (rankTitle_ ? rankTitle_->text() : "") +
                " " + translate(app_, "in Inkquake");
    post.link = site;
    post.description = translate(app_, "Play Inkquake on iPhone, iPad, Android, Nook, and Kindle Fire.");
    // Gives "/icons/inkquakeHDFacebookIcon.png" when the HD constant is true and
    // "/icons/inkquakeFacebookIcon.png" otherwise.
    post.picture = url::build(s.site(), std::string("/icons/inkquake") + (hd ? "HD" : "") + "FacebookIcon.png");
    // The actions travel as JSON text: an array of one object. The ordered type keeps "name" ahead
    // of "link".
    post.actions = nlohmann::ordered_json::array({{{"name", "Play Inkquake"}, {"link", site}}}).dump();
    return post;
}

void ObjectivesPullDown::share() {
    // sharing_ stays set from the question until the answer, so a second tap in between opens no
    // second question.
    if (sharing_ || cleaned_) return;
    platform::Native& native = app_.engine().native();
    native.setActivityIndicator(true);
    sharing_ = true;
    // The callbacks hold only a weak pointer: an open alert or a pending answer neither keeps the
    // shade alive nor touches it after cleanup.
    auto weak = weakSelf();
    alert_ = native.showAlert(
        translate(app_, "Facebook"), translate(app_, "Would you like to share your rank on Facebook?"),
        {translate(app_, "Yes"), translate(app_, "No")}, [weak](int button) {
            auto s = weak.lock();
            if (!s || s->cleaned_) return;
            s->alert_ = 0;
            auto fb = plugin<FacebookConnect>(s->app_, FacebookConnect::GLOBAL_NAME);
            // Button 1 is "Yes". Any other button, or a missing plug-in, undoes both things
            // share() set: the flag and the indicator.
            if (button != 1 || !fb) {
                s->sharing_ = false;
                s->app_.engine().native().setActivityIndicator(false);
                return;
            }
            // Heard whatever the shade does meanwhile, so the indicator always goes off.
            s->social_.clear();
            // Listening starts before the post goes out, because the answer can arrive while
            // postPhotoToWall is still running.
            s->app_.manager().listen(s->social_, FACEBOOK_CONNECT, [weak](const AppEvent& e) {
                auto t = weak.lock();
                if (t && e.get(FIELD.type).asText() == "postPhotoToWall")
                    t->onShareAnswer(e.get(FIELD.success).asBool());
            });
            if (auto log = plugin<Flurry>(s->app_, Flurry::GLOBAL_NAME)) log->log(Flurry::SHARING_RANK);
            // The simulator answers within the call.
            if (!fb->postPhotoToWall(s->feedPost()) && s->sharing_) s->onShareAnswer(false);
        });
}

// Ends the sharing for a real answer and for a post that could not be sent. An answer within the
// call has already cleared sharing_, so the check after the post does not report a failure on top
// of it.
void ObjectivesPullDown::onShareAnswer(bool success) {
    if (!sharing_) return;
    social_.clear();
    sharing_ = false;
    app_.engine().native().setActivityIndicator(false);
    // A failure ends here, with no message and no rankShared event.
    if (!success) return;
    auto weak = weakSelf();
    steps_.track(app_.engine().timers().performWithDelay(SHARED_CLOSE_MS, [weak](const platform::TimerEvent&) {
        auto s = weak.lock();
        if (!s || s->cleaned_) return;
        // The player may have closed the shade during the delay. Only the closing depends on that;
        // the message and the event follow either way.
        if (s->down_) {
            s->listenersOff();
            s->close();
        }
        platform::Native& native = s->app_.engine().native();
        s->alert_ = native.showAlert(translate(s->app_, "Facebook"), translate(s->app_, "Your rank has been shared."),
                                     {translate(s->app_, "OK")}, [weak](int) {
                                         if (auto t = weak.lock()) t->alert_ = 0;
                                     });
        // Sent as soon as the alert is up, without waiting for its OK button.
        s->app_.manager().dispatchEvent(FACEBOOK.rankShared);
    }));
}

}  // namespace iq
