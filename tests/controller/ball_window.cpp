// A play field in a real window, for the window test: the walls, a ball manager and the
// drawn lines, driven by whatever mouse the window gets. It writes the bus events it hears
// (one "frame name/phase" a line) to the file named first, "ready" to the second once the
// aim is armed, and a picture of the last frame to the third; it ends with 0 as soon as a
// ball has bounced off a drawn line, with 1 when that has not happened in 40 seconds.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "PlayField.hpp"
#include "controller/BallManager.hpp"
#include "controller/Lines.hpp"
#include "platform/Renderer.hpp"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: iq_ball_window EVENTS READY PICTURE\n";
        return 2;
    }
    using namespace iq;
    testing::PlayField f({.headless = false});
    std::ofstream log(argv[1]);
    bool bounced = false;
    f.app->manager().listen(f.scope, BALL, [&](const AppEvent& e) {
        if (e.is(BALL.line)) bounced = true;
    });
    for (const char* c : {"ball", "game", "line"})
        f.app->manager().listen(f.scope, c, [&](const AppEvent& e) {
            log << f.engine->clock().frame() << " " << e.name << "/" << e.phase << std::endl;
        });
    f.app->manager().listen(f.scope, GAME, [&](const AppEvent& e) {
        if (e.is(GAME.ballLaunch)) Lines::of(*f.app).start();
    });
    BallManager::of(*f.app).init(f.group);
    bool announced = false;
    constexpr int MAX_FRAMES = 40 * 30;
    for (int frame = 0; frame < MAX_FRAMES && !bounced; ++frame) {
        f.engine->run(1);
        if (!announced && BallManager::of(*f.app).aiming()) {
            std::ofstream(argv[2]) << "ready\n";
            announced = true;
        }
    }
    f.step(10);
    f.engine->renderer().captureNow(argv[3]);
    BallManager::of(*f.app).clean();
    Lines::of(*f.app).clean();
    std::cout << (bounced ? "a ball bounced off a drawn line\n" : "no bounce off a line\n");
    return bounced ? 0 : 1;
}
