// The monster gallery and the more-games list in a real window, for the window test. The game
// boots into the named screen; this driver asks the script for mouse work (xdotool) one
// step at a time and checks what the game did with it:
//   OUT/ask  "<n> click X Y" or "<n> drag X1 Y1 X2 Y2" (window pixels), written by the driver
//   OUT/done "<n>", written by the script once the mouse has done step n
// It ends with 0 when every step had its effect, 1 otherwise (reasons on stderr).
//
//   iq_menus_window gallery OUT       the gallery: open the Green card, close it, Back
//   iq_menus_window more OUT          the list (OUT/data/settings.json names the site): drag
//                                     the rows up, then Back
//   iq_menus_window bomb OUT          the list whose feed has a picture bomb among its icons
//                                     (a GIF of a small screen and a huge frame): the list says
//                                     it is unavailable at once, the game stays small and
//                                     answers, and Back returns to the title
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "Boot.hpp"
#include "controller/MonstersPullDown.hpp"
#include "controller/menu/MenuBlock.hpp"
#include "framework/core/Data.hpp"
#include "framework/u.hpp"
#include "helpers/View.hpp"
#include "platform/CommandLine.hpp"
#include "platform/Engine.hpp"
#include "platform/EventLog.hpp"
#include "platform/Renderer.hpp"
#include "platform/Stage.hpp"
#include "scene/more.hpp"

namespace {

using namespace iq;
namespace fs = std::filesystem;

struct Driver {
    platform::Engine& engine;
    fs::path out;
    int step = 0;

    // Runs frames until the condition holds or the wall-clock time runs out.
    bool until(const std::function<bool()>& done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            engine.run(1);
        }
        return done();
    }
    platform::Point window(double cx, double cy) const {
        return engine.renderer().contentToWindow(cx, cy);
    }
    platform::Point centre(const platform::DisplayObject& o) const {
        const platform::Rect r = o.contentBounds();
        return window(r.x + r.w / 2, r.y + r.h / 2);
    }
    // Asks for one piece of mouse work and runs frames until the script has done it.
    bool ask(const std::string& what) {
        ++step;
        {
            std::ofstream a(out / "ask.tmp");
            a << step << " " << what << "\n";
        }
        fs::rename(out / "ask.tmp", out / "ask");
        return until(
            [&] {
                std::ifstream d(out / "done");
                int n = 0;
                return d >> n && n == step;
            },
            40);
    }
    bool click(const platform::Point& p) {
        return ask("click " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)));
    }
};

std::shared_ptr<MonstersPullDown> findShade(platform::Engine& engine) {
    for (const auto& c : engine.stage().root()->children())
        if (auto s = std::dynamic_pointer_cast<MonstersPullDown>(c)) return s;
    return nullptr;
}

template <class W>
std::shared_ptr<W> find(const platform::GroupPtr& g) {
    for (const auto& c : g->children()) {
        if (auto w = std::dynamic_pointer_cast<W>(c)) return w;
        if (auto sub = std::dynamic_pointer_cast<platform::Group>(c))
            if (auto w = find<W>(sub)) return w;
    }
    return nullptr;
}

int fail(const std::string& why) {
    std::cerr << why << "\n";
    return 1;
}

int gallery(Driver& d, App& app) {
    platform::Engine& e = d.engine;
    std::shared_ptr<MonstersPullDown> shade;
    if (!d.until([&] { return (shade = findShade(e)) && shade->down(); }, 30)) return fail("no shade came down");
    d.until([] { return false; }, 1.5);  // the cells and the Back block listen
    const MonstersPullDown::Cell* green = nullptr;
    for (const auto& c : shade->cells())
        if (c.name == "Green") green = &c;
    if (!green || !green->unlocked) return fail("Green is not met on a first start");
    if (!d.click(d.centre(*green->view))) return fail("the script did not click Green");
    if (!d.until([&] { return shade->card() && shade->card()->listening(); }, 20))
        return fail("a click on Green opened no card");
    auto card = shade->card();
    std::cout << "the Green card opened\n";
    if (!d.click(d.centre(*card->closeButton()))) return fail("the script did not click the close button");
    if (!d.until([&] { return card->cleaned(); }, 20)) return fail("the close button did not close the card");
    std::cout << "the card closed\n";
    auto back = find<MenuBlock>(e.stage().root());
    if (!back) return fail("no Back block");
    if (!d.click(d.centre(*back))) return fail("the script did not click Back");
    if (!d.until([&] { return app.data().get("scene") == Value("title"); }, 20))
        return fail("Back did not return to the title");
    std::cout << "Back returned to the title\n";
    return 0;
}

MoreScene* moreScene(App& app) { return View::of(app).latest<MoreScene>().get(); }

// The list once it is shown or says it is unavailable; null when it never settles.
MoreGamesMenuPtr settledList(Driver& d, App& app) {
    MoreGamesMenuPtr menu;
    d.until(
        [&] {
            auto* s = moreScene(app);
            menu = s ? s->menu() : nullptr;
            return menu && menu->phase() != MoreGamesMenu::Phase::Loading;
        },
        40);
    return menu && menu->phase() != MoreGamesMenu::Phase::Loading ? menu : nullptr;
}

// Clicks the list's Back block and checks that the title comes back and the panel goes.
int backToTitle(Driver& d, App& app, const MoreGamesMenuPtr& menu) {
    auto* s = moreScene(app);
    auto back = s ? find<MenuBlock>(s->group()) : nullptr;
    if (!back) return fail("no Back block");
    if (!d.click(d.centre(*back))) return fail("the script did not click Back");
    if (!d.until([&] { return app.data().get("scene") == Value("title"); }, 20))
        return fail("Back did not return to the title");
    if (menu->phase() != MoreGamesMenu::Phase::Removed) return fail("the panel stayed");
    std::cout << "Back returned to the title\n";
    return 0;
}

int more(Driver& d, App& app) {
    const MoreGamesMenuPtr menu = settledList(d, app);
    if (!menu) return fail("the list never came");
    if (menu->phase() != MoreGamesMenu::Phase::Shown) return fail("the list is unavailable");
    d.until([] { return false; }, 1);  // the rows fade in
    const platform::Rect c = menu->container()->contentBounds();
    const auto from = d.window(c.x + 100, c.y + 120), to = d.window(c.x + 100, c.y + 20);
    double lowest = 0;
    if (!d.ask("drag " + std::to_string(int(from.x)) + " " + std::to_string(int(from.y)) + " " +
               std::to_string(int(to.x)) + " " + std::to_string(int(to.y))))
        return fail("the script did not drag");
    d.until([] { return false; }, 0.5);
    lowest = menu->rows()->y;
    std::cout << "dragged from " << from.x << "," << from.y << " to " << to.x << "," << to.y
              << " (content " << c.x << "," << c.y << " " << c.w << "x" << c.h << ")\n";
    std::cout << "the rows stand at " << lowest << " after the drag\n";
    if (lowest > -50) return fail("dragging the list up did not scroll it");
    return backToTitle(d, app, menu);
}

// The most memory the game has held so far, in MB.
long peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

int bomb(Driver& d, App& app) {
    const auto start = std::chrono::steady_clock::now();
    const MoreGamesMenuPtr menu = settledList(d, app);
    if (!menu) return fail("the list never settled");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "the list settled after " << seconds << " s, the game at most " << peakMegabytes() << " MB\n";
    if (menu->phase() != MoreGamesMenu::Phase::Unavailable) return fail("the bomb was shown");
    if (!menu->message() || !menu->message()->onStage()) return fail("the list says nothing");
    if (peakMegabytes() > 600) return fail("the picture bomb was decoded");
    if (seconds > 15) return fail("the game froze over the picture bomb");
    d.until([] { return false; }, 1);  // the Back block listens
    return backToTitle(d, app, menu);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: iq_menus_window gallery|more|bomb OUT\n";
        return 2;
    }
    const std::string mode = argv[1];
    Driver* driver = nullptr;
    platform::RunOptions run;
    run.headless = false;
    run.sizeGiven = true;
    run.width = 320;
    run.height = 480;
    run.seed = 1;
    run.dataDir = fs::path(argv[2]) / "data";
    run.scene = mode == "gallery" ? "monsters" : "more";
    fs::create_directories(run.dataDir);
    platform::Engine engine(run.engineOptions());
    auto application = bootApplication(engine, run);
    App& app = dynamic_cast<GameApplication&>(*application).app();
    Driver d{engine, argv[2]};
    driver = &d;
    const int status = mode == "gallery" ? gallery(*driver, app)
                       : mode == "bomb"  ? bomb(*driver, app)
                                         : more(*driver, app);
    {
        std::ofstream a(d.out / "ask.tmp");
        a << d.step + 1 << " quit\n";
    }
    fs::rename(d.out / "ask.tmp", d.out / "ask");
    application->shutdown();
    return status;
}
