// Window events as SDL delivers them become touches, keys and lifecycle events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Input.hpp"
#include "support/Harness.hpp"

namespace iq::platform {
namespace {

SDL_Event keyEvent(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.keysym.sym = k;
    ev.key.repeat = repeat ? 1 : 0;
    return ev;
}

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event ev{};
    ev.type = type;
    ev.button.button = button;
    ev.button.x = x;
    ev.button.y = y;
    return ev;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = x;
    ev.motion.y = y;
    return ev;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = what;
    return ev;
}

TEST(WindowEvents, KeysGetTheGamesNames) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    };
    test::Harness h;
    std::vector<std::string> heard;
    h.input().addKeyListener([&](const KeyEvent& e) {
        heard.push_back(e.keyName + ":" + keyPhaseName(e.phase));
        return true;
    });
    const Case cases[] = {{SDLK_ESCAPE, "back"},         {SDLK_BACKSPACE, "back"},
                          {SDLK_AC_BACK, "back"},        {SDLK_VOLUMEUP, "volumeUp"},
                          {SDLK_VOLUMEDOWN, "volumeDown"}, {SDLK_1, "1"}};
    for (const Case& c : cases) {
        heard.clear();
        h.input().handleSdlEvent(keyEvent(SDL_KEYDOWN, c.key));
        h.input().handleSdlEvent(keyEvent(SDL_KEYDOWN, c.key, true));  // auto-repeat
        h.input().handleSdlEvent(keyEvent(SDL_KEYUP, c.key));
        h.step();
        EXPECT_EQ(heard, (std::vector<std::string>{std::string(c.name) + ":down",
                                                   std::string(c.name) + ":up"}))
            << c.name;
    }
}

TEST(WindowEvents, LeftButtonDragIsATouchInContentPoints) {
    test::HarnessOptions o;
    o.width = 640;  // two pixels a point
    o.height = 960;
    test::Harness h(o);
    std::vector<std::string> heard;
    h.input().addTouchListener([&](const TouchEvent& e) {
        heard.push_back(std::string(touchPhaseName(e.phase)) + " " +
                        std::to_string(static_cast<int>(e.x)) + "," +
                        std::to_string(static_cast<int>(e.y)));
        return true;
    });
    Input& in = h.input();
    in.handleSdlEvent(mouseMotion(10, 10));  // no button down: not a touch
    in.handleSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_BUTTON_RIGHT));
    in.handleSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
    in.handleSdlEvent(mouseMotion(120, 240));
    in.handleSdlEvent(mouseButton(SDL_MOUSEBUTTONUP, 140, 260));
    in.handleSdlEvent(mouseMotion(150, 270));
    h.step();
    EXPECT_EQ(heard, (std::vector<std::string>{"began 50,100", "moved 60,120", "ended 70,130"}));
}

TEST(WindowEvents, FocusMinimiseRestoreAndCloseAreTheLifecycle) {
    test::Harness h;
    std::vector<std::string> heard;
    h.input().addSystemListener([&](const SystemEvent& e) { heard.push_back(e.name); });
    Input& in = h.input();
    in.handleSdlEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    in.handleSdlEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    in.handleSdlEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    in.handleSdlEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    in.handleSdlEvent(windowEvent(SDL_WINDOWEVENT_CLOSE));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    in.handleSdlEvent(quit);
    h.step();
    EXPECT_EQ(heard, (std::vector<std::string>{"applicationStart", "applicationSuspend",
                                               "applicationResume", "applicationExit"}));
    EXPECT_TRUE(h.engine().quitRequested());
}

}  // namespace
}  // namespace iq::platform
