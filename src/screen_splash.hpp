// The splash screen shown at application start: the maker's logo animation with its ding,
// then, after two seconds, the title scene while the splash fades out. It also installs the
// key router, which stays for the whole run.
#pragma once

#include <memory>
#include <string>

#include "KeyRouter.hpp"
#include "framework/u.hpp"
#include "platform/Audio.hpp"
#include "platform/Group.hpp"
#include "platform/Image.hpp"
#include "platform/Timers.hpp"

namespace iq {

class Splash {
public:
    static constexpr double SHOW_MS = 2000;
    static constexpr double FADE_MS = 500;
    static constexpr const char* SOUND = "splash/mp3_zumoraDing.mp3";
    static constexpr const char* NEXT_SCENE = "title";

    // Builds the splash on the stage and starts it.
    explicit Splash(App& app);
    ~Splash();
    Splash(const Splash&) = delete;
    Splash& operator=(const Splash&) = delete;

    // The splash group (null once it has faded out and gone) and its pictures.
    platform::GroupPtr group() const { return group_; }
    struct Pictures {
        std::shared_ptr<platform::Image> background, button, type, typeBlur, logoBlur;
        platform::GroupPtr inner;
    };
    const Pictures& pictures() const { return pictures_; }
    // None on iOS.
    bool soundLoaded() const { return sound_ != nullptr; }

private:
    void buildPictures();
    void startTweens();
    void finish();

    App& app_;
    platform::GroupPtr group_;
    Pictures pictures_;
    platform::SoundPtr sound_;
    platform::ScopedTimer timer_;
};

}  // namespace iq
