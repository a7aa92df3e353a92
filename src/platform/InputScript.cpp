/*
 * Turns the text of an input script into a list of events, each tied to a frame, and hands such a
 * list to the input queue. The text is cut into lines, a line loses its comment and is split into
 * words, and the words fill one event. The first bad line ends the parse with an error and an
 * empty list, so a caller looks at the error before it schedules anything. No state is kept
 * between calls.
 */
#include "platform/InputScript.hpp"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/Files.hpp"
#include "platform/Letterbox.hpp"
#include "platform/Printable.hpp"

namespace iq::platform {

namespace {

// The words are views into the caller's text and hold only as long as that text does. A carriage
// return counts as a blank, so files with Windows line ends read the same as others.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Blanks at the end of a line leave start at the line's end; without this test they would
        // add an empty word and upset the word counts in readLine.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::optional<std::int64_t> parseFrame(std::string_view w) {
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // from_chars stops at the first character it cannot use, so the end is compared too: "12x"
    // stops at the x and is refused. "-1" parses but fails the sign test, and a number too large
    // for 64 bits sets ec.
    if (ec != std::errc() || p != w.data() + w.size() || v < 0) return std::nullopt;
    return v;
}

std::optional<double> parseCoordinate(std::string_view w) {
    double v = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // from_chars also accepts "inf" and "nan". A NaN must be stopped here, because every
    // comparison with it is false and it would pass the range test in readLine.
    if (ec != std::errc() || p != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<TouchPhase> parsePhase(std::string_view w) {
    if (w == "began") return TouchPhase::Began;
    if (w == "moved") return TouchPhase::Moved;
    if (w == "ended") return TouchPhase::Ended;
    if (w == "cancelled") return TouchPhase::Cancelled;
    return std::nullopt;
}

std::optional<Lifecycle> parseApp(std::string_view w) {
    if (w == "suspend") return Lifecycle::Suspend;
    if (w == "resume") return Lifecycle::Resume;
    if (w == "exit") return Lifecycle::Exit;
    return std::nullopt;
}

// Reads one line that is not blank; answers an error message, or nothing when it read well.
std::string readLine(const std::vector<std::string_view>& w, ScriptedInput& out) {
    // The first word is taken without a check: parseInputScript calls this only for a line that
    // has at least one.
    auto frame = parseFrame(w[0]);
    if (!frame) return "the frame '" + printable(w[0]) + "' is not a whole number of 0 or more";
    // The event is filled as the words are read, so after an error it may be half set; the caller
    // then drops it.
    out.frame = *frame;
    if (w.size() < 2) return "an event kind (touch, key or app) is missing after the frame";
    const std::string_view kind = w[1];
    if (kind == "touch") {
        out.kind = ScriptedInput::Kind::Touch;
        // The exact count refuses surplus words as well as missing ones: "10 touch began 5 5 7"
        // has six words and fails.
        if (w.size() != 5) return "a touch is written '<frame> touch <phase> <x> <y>'";
        auto phase = parsePhase(w[2]);
        if (!phase)
            return "unknown touch phase '" + printable(w[2]) +
                   "' (began, moved, ended or cancelled)";
        auto x = parseCoordinate(w[3]);
        auto y = parseCoordinate(w[4]);
        if (!x || !y) return "the touch position '" + printable(w[3]) + " " +
                             printable(w[4]) + "' is not two numbers";
        // A screen shows the content area and, letterboxed, at most its size again on each
        // side: a finger can touch nowhere else.
        if (*x < -CONTENT_WIDTH || *x > 2 * CONTENT_WIDTH || *y < -CONTENT_HEIGHT ||
            *y > 2 * CONTENT_HEIGHT)
            return "the touch position '" + printable(w[3]) + " " + printable(w[4]) +
                   "' lies off the screen (x from " + std::to_string(int(-CONTENT_WIDTH)) +
                   " to " + std::to_string(int(2 * CONTENT_WIDTH)) + ", y from " +
                   std::to_string(int(-CONTENT_HEIGHT)) + " to " +
                   std::to_string(int(2 * CONTENT_HEIGHT)) + ")";
        out.phase = *phase;
        out.x = *x;
        out.y = *y;
        return {};
    }
    if (kind == "key") {
        out.kind = ScriptedInput::Kind::Key;
        if (w.size() != 3) return "a key is written '<frame> key <name>'";
        // The name is copied because the event outlives the text. Any single word passes here,
        // known key or not.
        out.keyName = std::string(w[2]);
        return {};
    }
    if (kind == "app") {
        out.kind = ScriptedInput::Kind::App;
        if (w.size() != 3) return "an application event is written '<frame> app <event>'";
        auto life = parseApp(w[2]);
        if (!life)
            return "unknown application event '" + printable(w[2]) +
                   "' (suspend, resume or exit)";
        out.life = *life;
        return {};
    }
    return "unknown event kind '" + printable(kind) + "' (touch, key or app)";
}

}  // namespace

InputScript parseInputScript(std::string_view text, const std::string& sourceName) {
    InputScript script;
    int lineNo = 0;
    std::size_t pos = 0;
    // A position equal to the size is allowed. "5 key a" with a line end has size 8: the next
    // position is 8, the last line is empty, adds no event and ends the loop.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Blank and comment lines are counted too, so the number in an error matches the line in
        // the file.
        ++lineNo;
        // The cut is made at the first "#" wherever it stands, even inside a word, so a key name
        // cannot contain one.
        if (auto hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        auto words = splitWords(line);
        if (!words.empty()) {
            ScriptedInput ev;
            ev.line = lineNo;
            if (std::string err = readLine(words, ev); !err.empty()) {
                // Events already read are dropped, so a script with one bad line yields none
                // rather than its first part.
                script.events.clear();
                script.error = printable(sourceName) + ":" + std::to_string(lineNo) + ": " + err;
                return script;
            }
            script.events.push_back(std::move(ev));
        }
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return script;
}

InputScript readInputScript(const std::filesystem::path& file, std::uint64_t maxBytes) {
    ReadResult r = Files::read(file, maxBytes);
    if (!r.ok()) {
        InputScript script;
        script.error = "cannot read the input file: " + printable(r.error);
        return script;
    }
    return parseInputScript(r.text, file.string());
}

void scheduleInputScript(Input& input, const std::vector<ScriptedInput>& events) {
    // The events go over in file order and are not sorted by frame here.
    for (const auto& ev : events) {
        switch (ev.kind) {
            case ScriptedInput::Kind::Touch:
                input.scheduleTouch(ev.frame, ev.phase, ev.x, ev.y);
                break;
            case ScriptedInput::Kind::Key:
                // Down is scheduled before up, both for the same frame.
                input.scheduleKey(ev.frame, ev.keyName, KeyPhase::Down);
                input.scheduleKey(ev.frame, ev.keyName, KeyPhase::Up);
                break;
            case ScriptedInput::Kind::App: input.scheduleLifecycle(ev.frame, ev.life); break;
        }
    }
}

}  // namespace iq::platform
