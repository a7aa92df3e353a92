// The options screen: Music and Sfx, the twelve language flags with the current language's
// name, the social-network link (log in or out) and Reset Game with its confirmation. It
// returns to the screen it came from (the title, or the pause screen over the stopped play
// field, where Reset Game is hidden and the language panel takes a colour that suits the
// episode). A reset lands on the title. Shown over the title backdrop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/Scope.hpp"
#include "helpers/Scene.hpp"
#include "platform/Group.hpp"
#include "platform/Tweens.hpp"

namespace iq {

class View;
class TranslationButton;
class DropShadowText;
class TextObject;

class OptionsScene : public Scene {
public:
    static constexpr const char* NAME = "options";
    static constexpr double PANEL_W = 246, PANEL_H = 168;
    static constexpr double OUT_MS = 250;
    static constexpr const char* DEFAULT_PANEL = "00264c";
    // The panel over the stopped play field, by episode; Dod E (0) takes the deep teal of
    // its own backdrop.
    static std::string panelColour(int episode);
    static constexpr const char* LANGUAGES[12] = {"en", "pt", "es", "zh", "de", "ko",
                                                  "fr", "it", "nl", "ja", "sv", "ru"};

    explicit OptionsScene(App& app) : Scene(app, NAME) {}
    ~OptionsScene() override;

    SceneLayout layout() override;

    const platform::GroupPtr& screen() const { return screen_; }
    const platform::GroupPtr& panel() const { return panel_; }
    const std::string& cameFrom() const { return cameFrom_; }
    bool active() const { return !listening_.empty(); }
    const std::vector<std::shared_ptr<TranslationButton>>& flags() const { return flags_; }
    platform::DisplayPtr element(const char* key) const;
    // The title and the social link as they are now (both rebuilt on a language change).
    const std::shared_ptr<DropShadowText>& title() const { return title_; }
    const platform::GroupPtr& link() const { return link_; }
    std::string linkText() const;

protected:
    void build(const TablePtr& collection) override;

private:
    void buildFlags();
    void buildLink();
    void attachLinkTouch();
    void buildTitle();
    void animateIn();
    void listen();
    void onWidget(const AppEvent& e);
    void onLanguage(const AppEvent& e);
    void askToReset();
    void reset();
    void leave(const std::string& next);
    void finishLeaving(const std::string& next);
    bool loggedIn() const;

    TablePtr collection_;
    platform::GroupPtr screen_, panel_, flagGroup_, link_;
    std::shared_ptr<DropShadowText> title_, linkLabel_;
    std::vector<std::shared_ptr<TranslationButton>> flags_;
    std::string cameFrom_;
    std::vector<platform::TweenHandle> tweens_;
    Scope listening_;
    platform::DisplayObject::ListenerId linkTouch_ = 0;
};

ScenePtr makeOptionsScene(App& app);
// Registers "options" with the renderer.
void registerOptionsScene(View& view);

}  // namespace iq
