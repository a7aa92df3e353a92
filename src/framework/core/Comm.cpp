/*
 * Turns developer messages into wrapped lines or a boxed banner and prints them raw through the
 * app. Both text builders break long messages with wrap. The printing methods ask printing() at
 * each call, so a change of VERBOSE counts from the next message.
 */
#include "framework/core/Comm.hpp"

#include "framework/core/Platform.hpp"
#include "framework/core/String.hpp"

namespace iq {

namespace {
constexpr std::size_t WIDTH = 55;
constexpr const char* BOX_TOP = "\n\t ######################### Message ######################### ";
constexpr const char* BOX_EMPTY =
    "\n\t #                                                         # ";
constexpr const char* BOX_BOTTOM =
    "\n\t ########################################################### ";
}  // namespace

const char* const Comm::BANNER_END =
    "\n\t ####################### End Message ####################### ";

Comm::Comm(App& app, std::string key) : Module(app, std::move(key)) {
    app.depends("Platform");
    app.depends("String");
}

bool Comm::printing() {
    Value verbose = app().globals().get("VERBOSE");
    // Only a boolean false silences output; a VERBOSE of another kind leaves it on.
    bool off = verbose.isBool() && !verbose.asBool();
    return (app().platform().record().simulator || app().options().developerConsole) && !off;
}

std::vector<std::string> Comm::wrap(const std::string& message) {
    if (message.size() <= WIDTH) return {message};
    std::vector<std::string> lines;
    std::string line;
    for (const auto& word : split(message, " ")) {
        // The line's trailing space counts, the new word's does not: 50 characters with that space
        // take a 5-letter word (55), while a 6-letter one starts a new line.
        if (line.size() + word.size() > WIDTH) {
            lines.push_back(line);  // closed even when empty (a very long first word)
            line = word + " ";
        } else {
            line += word + " ";
        }
    }
    lines.push_back(line);
    return lines;
}

std::string Comm::alertText(const std::string& message) {
    std::string out;
    for (const auto& line : wrap(message)) out += "\n\t # " + line;
    return out;
}

std::string Comm::bannerText(const std::string& message) {
    std::string out = BOX_TOP;
    out += BOX_EMPTY;
    if (message.size() <= WIDTH) {
        // Integer division puts an odd space on the right: 10 characters get 22 before and 23
        // after.
        std::size_t before = (WIDTH - message.size()) / 2;
        std::string line = std::string(before, ' ') + message;
        line.resize(WIDTH, ' ');
        out += "\n\t # " + line + " #";
    } else {
        for (auto line : wrap(message)) {
            // Pads only, because resize would cut the end off a word longer than WIDTH.
            if (line.size() < WIDTH) line.resize(WIDTH, ' ');
            out += "\n\t # " + line + " #";
        }
    }
    out += BOX_EMPTY;
    out += BOX_BOTTOM;
    return out;
}

void Comm::alert(const std::string& message) {
    if (printing()) app().rawPrint(alertText(message));
}

void Comm::banner(const std::string& message) {
    if (printing()) app().rawPrint(bannerText(message));
}

void Comm::banner() {
    if (printing()) app().rawPrint(BANNER_END);
}

}  // namespace iq
