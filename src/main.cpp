// Entry point: reads the command line, builds the engine and the game, runs it in a window
// (until the player quits) or headless (for the given number of frames) and takes the
// captures asked for.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Boot.hpp"
#include "platform/CommandLine.hpp"
#include "platform/Engine.hpp"
#include "platform/EventLog.hpp"
#include "platform/Files.hpp"
#include "platform/Input.hpp"
#include "platform/InputScript.hpp"
#include "platform/Native.hpp"
#include "platform/Printable.hpp"
#include "platform/Renderer.hpp"

namespace {

using namespace iq;
using namespace iq::platform;

constexpr int EXIT_USAGE = 2;

int usageError(const std::string& message) {
    std::fprintf(stderr, "inkquake: %s\n%s\n", printable(message).c_str(), usageLine().c_str());
    return EXIT_USAGE;
}

// An output the user asked for did not come out whole.
int outputError(const std::string& message) {
    std::fprintf(stderr, "inkquake: %s\n", printable(message).c_str());
    return EXIT_USAGE;
}

// Captures go into folders that exist: the program makes none.
std::string checkCaptureFolders(const RunOptions& options) {
    for (const auto& c : options.captures) {
        std::filesystem::path dir = c.file.parent_path();
        std::error_code ec;
        if (!dir.empty() && !std::filesystem::is_directory(dir, ec))
            return "cannot write the capture '" + c.file.string() + "': the folder '" +
                   dir.string() + "' does not exist";
    }
    return {};
}

// What the run failed to write, one message a line; empty when every output landed.
std::string outputFailures(Engine& engine, RunOptions& options) {
    std::string out;
    for (const auto& e : engine.renderer().captureErrors()) out += e + "\n";
    for (const auto& [frame, file] : engine.renderer().pendingCaptures())
        out += "the capture of frame " + std::to_string(frame) + " (" + file.string() +
               ") was never drawn: the run ended at frame " +
               std::to_string(engine.clock().frame()) + "\n";
    std::string error;
    if (options.eventLog && !options.eventLog->finish(&error)) out += error + "\n";
    if (!out.empty()) out.pop_back();
    return out;
}

int run(RunOptions options) {
    // A window run without --seed plays a fresh game each time; headless runs repeat.
    if (!options.seed) options.seed = options.headless ? 1 : std::random_device{}();

    std::vector<ScriptedInput> script;
    if (!options.inputFile.empty()) {
        InputScript parsed = readInputScript(options.inputFile);
        if (!parsed.ok()) return usageError(parsed.error);
        script = std::move(parsed.events);
    }
    if (std::string error = checkCaptureFolders(options); !error.empty())
        return usageError(error);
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
    // The console line of Files is easy to miss in a window: the player is told too.
    if (!engine.files().documentsWritable()) {
        LockedOutNotice notice = lockedOutNotice(*app);
        engine.native().showAlert(notice.title, notice.message, {notice.button}, nullptr);
    }

    engine.run(options.frames.value_or(-1));
    app->shutdown();
    if (std::string failed = outputFailures(engine, options); !failed.empty())
        return outputError(failed);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures are decoded into large buffers that live briefly: a fixed threshold keeps
    // them mapped apart and handed back when freed, where the allocator's sliding threshold
    // would leave them as holes in the heap for the rest of the run.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedCommandLine cl = parseCommandLine(args);
    if (!cl.ok()) return usageError(cl.error);
    if (cl.help) {
        std::printf("%s\n", usageLine().c_str());
        return 0;
    }
    try {
        return run(std::move(cl.options));
    } catch (const UsageError& e) {
        return usageError(e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "inkquake: %s\n", printableLines(e.what()).c_str());
        return 1;
    }
}
