// The plain screens shown over the stopped play field (pause, round complete, game over)
// until their full versions come: a dark veil, a title, a line of text and a column of
// buttons. Each button is named by its interface-language key ("Resume", "Next", ...), so a
// driver can find it; a release on it fades the screen out in 200 ms and then acts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "helpers/Scene.hpp"
#include "platform/Group.hpp"

namespace iq {

struct StandInButton {
    std::string key;  // the button's text key and the name of its picture
    std::function<void()> act;
};

class StandInScreen : public Scene {
public:
    static constexpr double FADE_OUT_MS = 200;
    static constexpr double VEIL_ALPHA = 150.0 / 255.0;

    StandInScreen(App& app, std::string name) : Scene(app, std::move(name)) {}
    ~StandInScreen() override;

    const platform::GroupPtr& screen() const { return screen_; }
    // The button of that key, or null.
    platform::DisplayPtr button(const std::string& key) const;

protected:
    // Builds the veil, the title (a text key), the line (shown as it is) and the buttons,
    // brings the screen to the front and sets the back key to the first button.
    void buildScreen(const std::string& titleKey, const std::string& line,
                     std::vector<StandInButton> buttons);
    // Leaves: stops taking taps, fades out, then runs `then` and removes the screen.
    void close(std::function<void()> then);

private:
    platform::GroupPtr screen_;
    std::vector<platform::DisplayPtr> buttons_;
    bool closing_ = false;
};

// The explanation card until the full one comes: the card's title and an OK button over a
// veil that swallows every touch; the store's `infoPopupShowing` is true while it shows. OK
// removes it and then calls onClosed.
class StandInCard : public platform::Group {
public:
    static std::shared_ptr<StandInCard> open(App& app, const std::string& title,
                                             std::function<void()> onClosed);
    bool closed() const { return closed_; }

private:
    bool closed_ = false;
};

// A button of the stand-in screens, named by its text key, whose release on it calls act.
platform::GroupPtr makeStandInButton(App& app, const std::string& key, double x, double y,
                                     std::function<bool()> act);

// Registers the stand-in screens "pause", "roundComplete" and "gameOver" with the renderer.
void registerStandInScreens(View& view);

}  // namespace iq
