/*
 * Builds the set of service objects the engine's program talks to, keeps one of each kind, and
 * passes the per-frame style update on to three of them. The engine-based constructors fill it
 * with local implementations whose callbacks reach back into the engine, so the engine must
 * outlive them.
 */
#include "platform/Services.hpp"

#include "platform/Engine.hpp"
#include "platform/Native.hpp"
#include "platform/Settings.hpp"

namespace iq::platform {

Services::Services(Engine& e) : Services(e, std::make_shared<Wording>()) {}

// Delegation runs first and leaves a fresh wording and a store page without callbacks; the body
// then replaces both.
Services::Services(Engine& e, std::shared_ptr<Wording> wording)
    : Services(std::make_unique<LocalSocialNetwork>(e.files()),
               std::make_unique<LocalAnalytics>(e.files(), [&e] { return e.clock().nowMs(); }),
               std::make_unique<LocalGameNetwork>(
                   e.files(), &e.settings(),
                   [&e, w = wording.get()](const std::string& title, std::vector<std::string> lines) {
                       e.native().showList(title, std::move(lines), w->say("OK"));
                   },
                   wording)) {
    // Must precede the store page: its callback takes a raw pointer from wording_, which would
    // otherwise point at the wording being replaced here.
    wording_ = std::move(wording);
    store_ = std::make_unique<LocalStorePage>(
        [&e](const std::string& url) { return e.native().openURL(url); },
        [&e, w = wording_.get()](const std::string& title, std::vector<std::string> lines) {
            e.native().showList(title, std::move(lines), w->say("OK"));
        },
        wording_);
}

// The three pointers must not be null, since update() calls through them unchecked.
Services::Services(std::unique_ptr<SocialNetwork> social, std::unique_ptr<Analytics> analytics,
                   std::unique_ptr<GameNetwork> gameNetwork)
    : wording_(std::make_shared<Wording>()),
      social_(std::move(social)),
      analytics_(std::move(analytics)),
      gameNetwork_(std::move(gameNetwork)),
      store_(std::make_unique<LocalStorePage>(nullptr, nullptr)) {}

Services::~Services() = default;

// A null argument keeps the current service, so update() still has an object to call.
void Services::setSocial(std::unique_ptr<SocialNetwork> s) {
    if (s) social_ = std::move(s);
}
void Services::setAnalytics(std::unique_ptr<Analytics> a) {
    if (a) analytics_ = std::move(a);
}
void Services::setGameNetwork(std::unique_ptr<GameNetwork> g) {
    if (g) gameNetwork_ = std::move(g);
}

void Services::setStore(std::unique_ptr<StorePage> s) {
    if (s) store_ = std::move(s);
}

void Services::update() {
    social_->update();
    analytics_->update();
    gameNetwork_->update();
}

}  // namespace iq::platform
