// The outside services the game talks to (social network, usage analytics, game network,
// the store's page),
// each behind its interface. The engine starts with the local implementations; tests put
// recording fakes in their place.
#pragma once

#include <memory>

#include "platform/Analytics.hpp"
#include "platform/GameNetwork.hpp"
#include "platform/SocialNetwork.hpp"
#include "platform/StorePage.hpp"
#include "platform/Wording.hpp"

namespace iq::platform {

class Engine;

class Services {
public:
    explicit Services(Engine& e);
    Services(std::unique_ptr<SocialNetwork> social, std::unique_ptr<Analytics> analytics,
             std::unique_ptr<GameNetwork> gameNetwork);
    ~Services();

    SocialNetwork& social() { return *social_; }
    Analytics& analytics() { return *analytics_; }
    GameNetwork& gameNetwork() { return *gameNetwork_; }
    StorePage& store() { return *store_; }

    void setSocial(std::unique_ptr<SocialNetwork> s);
    void setAnalytics(std::unique_ptr<Analytics> a);
    void setGameNetwork(std::unique_ptr<GameNetwork> g);
    void setStore(std::unique_ptr<StorePage> s);
    // How the local stand-ins word their panels from now on (the game's language table, its
    // names of the boards and its numbers).
    void setWording(Wording w) { *wording_ = std::move(w); }

    // Delivers the answers due this frame (step 1, with the other outside completions).
    void update();

private:
    Services(Engine& e, std::shared_ptr<Wording> wording);

    std::shared_ptr<Wording> wording_;
    std::unique_ptr<SocialNetwork> social_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<GameNetwork> gameNetwork_;
    std::unique_ptr<StorePage> store_;
};

}  // namespace iq::platform
