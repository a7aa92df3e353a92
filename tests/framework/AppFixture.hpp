// A headless engine and a fresh App on a temporary documents folder, with the console
// captured, for the framework's tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "events.hpp"
#include "framework/u.hpp"
#include "platform/Engine.hpp"

namespace iq::testing {

// Creates a uniquely named folder, builds an engine whose data and resource folders are both that
// folder, then starts an App on it. Console lines land in a vector through a callback holding the
// fixture's address, which is one reason copying is ruled out. Destruction takes the folder away
// again.
inline std::filesystem::path makeTempDir(const std::string& tag) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("iq-" + tag + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // mkdtemp fills in the X's in place, hence the writable buffer with its own terminator. On
    // failure the path comes back empty.
    if (!mkdtemp(buf.data())) return {};
    return std::filesystem::path(buf.data());
}

struct AppFixture {
    explicit AppFixture(bool simulator = true, std::string tag = "fw") {
        dir = makeTempDir(tag);
        platform::EngineOptions eo;
        eo.headless = true;
        eo.dataDir = dir;
        eo.resourceDir = dir;
        engine = std::make_unique<platform::Engine>(eo);
        AppOptions ao;
        ao.platformName = "Android";
        ao.model = "Pixel";
        ao.environment = simulator ? "simulator" : "device";
        ao.console = [this](const std::string& s) { console.push_back(s); };
        ao.applicationEvents = applicationEventTable();
        app = std::make_unique<App>(*engine, ao);
    }
    ~AppFixture() {
        // The App was built on the engine, so it goes first, and the folder goes last. The error
        // code keeps a failed removal from throwing out of the destructor.
        app.reset();
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    AppFixture(const AppFixture&) = delete;
    AppFixture& operator=(const AppFixture&) = delete;

    std::string consoleText() const {
        std::string out;
        for (const auto& s : console) out += s;
        return out;
    }
    std::filesystem::path dataFile() const { return dir / "data.txt"; }

    std::filesystem::path dir;
    std::vector<std::string> console;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<App> app;
};

}  // namespace iq::testing
