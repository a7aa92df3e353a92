// Entry point: reads the command line, builds the engine and the game, runs it in a window
// (until the player quits) or headless (for the given number of frames) and takes the
// captures asked for.
#include <cstdio>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "Boot.hpp"
#include "platform/CommandLine.hpp"
#include "platform/Engine.hpp"
#include "platform/EventLog.hpp"
#include "platform/Files.hpp"
#include "platform/Input.hpp"
#include "platform/InputScript.hpp"
#include "platform/Renderer.hpp"

namespace {

using namespace iq;
using namespace iq::platform;

constexpr int EXIT_USAGE = 2;

int usageError(const std::string& message) {
    std::fprintf(stderr, "inkquake: %s\n%s\n", message.c_str(), usageLine().c_str());
    return EXIT_USAGE;
}

int run(RunOptions options) {
    // A window run without --seed plays a fresh game each time; headless runs repeat.
    if (!options.seed) options.seed = options.headless ? 1 : std::random_device{}();

    std::vector<ScriptedInput> script;
    if (!options.inputFile.empty()) {
        auto text = Files::readFile(options.inputFile);
        if (!text)
            return usageError("cannot read the input file '" + options.inputFile.string() + "'");
        InputScript parsed = parseInputScript(*text, options.inputFile.string());
        if (!parsed.ok()) return usageError(parsed.error);
        script = std::move(parsed.events);
    }
    if (!options.eventsFile.empty()) {
        std::string error;
        options.eventLog = EventLog::open(options.eventsFile, &error);
        if (!options.eventLog) return usageError(error);
    }

    Engine engine(options.engineOptions());
    Input::installSignalHandlers();
    for (const auto& c : options.captures) engine.renderer().requestCapture(c.frame, c.file);
    scheduleInputScript(engine.input(), script);

    std::unique_ptr<Application> app = bootApplication(engine, options);

    engine.run(options.frames.value_or(-1));
    app->shutdown();
    if (options.eventLog) options.eventLog->flush();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedCommandLine cl = parseCommandLine(args);
    if (!cl.ok()) return usageError(cl.error);
    if (cl.help) {
        std::printf("%s\n", usageLine().c_str());
        return 0;
    }
    try {
        return run(std::move(cl.options));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "inkquake: %s\n", e.what());
        return 1;
    }
}
