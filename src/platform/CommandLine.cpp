/*
 * Turns the program's arguments into a RunOptions, or into a single message saying why they were
 * refused. parseCommandLine walks the arguments once, splits each into a name and an optional
 * value, sets the plain switches itself and hands the rest to applyValue, which checks a value
 * before storing it. Rules that involve two options wait until the walk is over, because options
 * may come in any order. engineOptions then picks out the part of the result that the engine
 * needs.
 */
#include "platform/CommandLine.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace iq::platform {

namespace {

// The whole text must be the number: from_chars skips no spaces and takes no leading plus, and the
// end check refuses "12a". Empty text and a number too large for T also give nullopt. With an
// unsigned T, as for --seed, a minus sign is refused too.
template <class T>
std::optional<T> wholeNumber(std::string_view s) {
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// At least five characters, so a bare ".png" with no name before it is refused. Case does not
// matter: "A.PNG" passes.
bool endsWithPng(const std::string& s) {
    if (s.size() < 5) return false;
    std::string tail = s.substr(s.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".png";
}

// Options that take a value, written "--name value" or "--name=value".
constexpr const char* VALUE_OPTIONS[] = {"--frames", "--seed",    "--data-dir", "--size",
                                         "--input",  "--capture", "--events",   "--scene",
                                         "--play"};

// The list and the branches of applyValue must stay in step: an option missing from the list is
// reported as unknown, and one listed without a branch would be accepted and do nothing.
bool takesValue(const std::string& name) {
    return std::find_if(std::begin(VALUE_OPTIONS), std::end(VALUE_OPTIONS),
                        [&](const char* o) { return name == o; }) != std::end(VALUE_OPTIONS);
}

// Returns an empty string on success, otherwise the message to show. Each branch checks before it
// writes, so a refused value leaves o as it was. A repeated option overwrites the earlier one,
// except --capture, which adds to the list.
std::string applyValue(RunOptions& o, const std::string& name, const std::string& value) {
    if (name == "--frames") {
        auto n = wholeNumber<std::int64_t>(value);
        if (!n || *n < 0) return "--frames needs a whole number of 0 or more, not '" + value + "'";
        o.frames = *n;
    } else if (name == "--seed") {
        auto n = wholeNumber<std::uint64_t>(value);
        if (!n) return "--seed needs a whole number of 0 or more, not '" + value + "'";
        o.seed = *n;
    } else if (name == "--data-dir") {
        if (value.empty()) return "--data-dir needs a folder";
        o.dataDir = value;
    } else if (name == "--size") {
        // Split at the first x: "640x480" gives 640 and 480, while "640x480x2" leaves "480x2" as
        // the height, which is not a whole number and is refused.
        auto x = value.find('x');
        auto w = x == std::string::npos ? std::nullopt : wholeNumber<int>(value.substr(0, x));
        auto h = x == std::string::npos ? std::nullopt : wholeNumber<int>(value.substr(x + 1));
        if (!w || !h || *w <= 0 || *h <= 0 || *w > MAX_SCREEN_SIDE || *h > MAX_SCREEN_SIDE)
            return "--size needs WIDTHxHEIGHT in pixels (1 to " +
                   std::to_string(MAX_SCREEN_SIDE) + " each), not '" + value + "'";
        o.width = *w;
        o.height = *h;
        o.sizeGiven = true;
    } else if (name == "--input") {
        if (value.empty()) return "--input needs a file";
        o.inputFile = value;
    } else if (name == "--capture") {
        // Only the first colon separates, so the file name may hold colons itself: "12:a:b.png" is
        // frame 12 and file "a:b.png".
        auto colon = value.find(':');
        auto frame = colon == std::string::npos
                         ? std::nullopt
                         : wholeNumber<std::int64_t>(value.substr(0, colon));
        std::string file = colon == std::string::npos ? "" : value.substr(colon + 1);
        if (!frame || *frame < 0 || !endsWithPng(file))
            return "--capture needs FRAME:FILE.png, not '" + value + "'";
        o.captures.push_back({*frame, file});
    } else if (name == "--events") {
        if (value.empty()) return "--events needs a file";
        o.eventsFile = value;
    } else if (name == "--scene") {
        if (value.empty()) return "--scene needs a scene name";
        o.scene = value;
    } else if (name == "--play") {
        auto colon = value.find(':');
        // A missing colon leaves both numbers empty, so the one range check below covers bad shape
        // and bad range alike. Episodes count from 0 and rounds from 1, hence the different
        // comparisons.
        auto e = colon == std::string::npos ? std::nullopt : wholeNumber<int>(value.substr(0, colon));
        auto r = colon == std::string::npos ? std::nullopt : wholeNumber<int>(value.substr(colon + 1));
        if (!e || !r || *e < 0 || *e >= PLAY_EPISODES || *r < 1 || *r > PLAY_ROUNDS)
            return "--play needs EPISODE:ROUND (episode 0 to " + std::to_string(PLAY_EPISODES - 1) +
                   ", round 1 to " + std::to_string(PLAY_ROUNDS) + "), not '" + value + "'";
        o.play = PlayStart{*e, *r};
    }
    return {};
}

}  // namespace

EngineOptions RunOptions::engineOptions() const {
    EngineOptions e;
    e.headless = headless;
    e.width = width;
    e.height = height;
    // Only a windowed run without --size asks for fitting; a size given on the command line
    // switches it off even when it equals the default.
    e.fitWindowToDesktop = !headless && !sizeGiven;
    // An unset seed becomes 1 here in either mode, so a caller wanting another one has to fill in
    // seed first.
    e.seed = seed.value_or(1);
    e.dataDir = dataDir;
    return e;
}

std::string usageLine() {
    return "usage: inkquake [--headless] [--frames N] [--seed S] [--data-dir D] [--size WxH] "
           "[--input FILE] [--capture FRAME:FILE.png]... [--events FILE] [--scene NAME] "
           "[--dev] [--play E:R] [--autopilot]";
}

// Stops at the first error, with the options read so far left in the result; callers must look at
// ok() before using them. --help does not end the walk, so a later bad argument still sets the
// error beside help.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine r;
    RunOptions& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Split at the first equals sign, so "--input=a=b" gives the value "a=b". "--scene=" gives
        // a value that is present but empty, which keeps the next argument from being taken in its
        // place.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name == "--help" || name == "-h") {
            r.help = true;
            continue;
        }
        if (name == "--headless" || name == "--dev" || name == "--autopilot") {
            if (value) {
                r.error = name + " takes no value";
                return r;
            }
            (name == "--headless" ? o.headless : name == "--dev" ? o.dev : o.autopilot) = true;
            continue;
        }
        if (!takesValue(name)) {
            r.error = name.rfind("-", 0) == 0 ? "unknown option '" + name + "'"
                                              : "unexpected argument '" + name + "'";
            return r;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                r.error = name + " needs a value";
                return r;
            }
            // The next argument is taken as it stands, even when it starts with a dash, and the
            // loop index moves past it.
            value = args[++i];
        }
        if (std::string err = applyValue(o, name, *value); !err.empty()) {
            r.error = err;
            return r;
        }
    }
    if (o.play && !o.scene.empty()) {
        r.error = "--play and --scene cannot go together";
        return r;
    }
    // Checked only now because --frames may follow --capture. Frames count from 0, so a run of 100
    // has frames 0 to 99 and a capture of frame 100 is refused. Without --frames the run has no
    // known end and any capture frame is accepted.
    if (o.frames) {
        for (const auto& c : o.captures) {
            if (c.frame >= *o.frames) {
                r.error = "--capture of frame " + std::to_string(c.frame) +
                          " is never drawn: the run has frames 0 to " +
                          std::to_string(*o.frames - 1);
                return r;
            }
        }
    }
    return r;
}

}  // namespace iq::platform
