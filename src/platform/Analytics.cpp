#include "platform/Analytics.hpp"

#include <SDL_log.h>

#include <cmath>
#include <sstream>

#include "platform/Files.hpp"

namespace iq::platform {

LocalAnalytics::LocalAnalytics(const Files& files, std::function<double()> nowMs,
                               std::size_t maxLines)
    : files_(files), nowMs_(std::move(nowMs)), maxLines_(maxLines == 0 ? 1 : maxLines) {
    // A write killed half-way leaves its temporary file beside the log.
    files_.sweepTemporaries(FILE_NAME);
}

void LocalAnalytics::start(const std::string& apiKey) {
    // Only whether a key was given is worth knowing; the key itself stays in memory.
    started_ = true;
    append(apiKey.empty() ? "session start (no key)" : "session start");
}

void LocalAnalytics::logEvent(const std::string& text) {
    if (!started_) return;
    // One event a line: line breaks and other control characters become blanks.
    std::string clean = text;
    for (char& c : clean)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    append("event " + clean);
}

void LocalAnalytics::append(const std::string& line) {
    if (!loaded_) {
        loaded_ = true;
        if (auto old = files_.readText(FILE_NAME, BaseDir::Documents)) {
            std::istringstream in(*old);
            for (std::string l; std::getline(in, l);)
                if (!l.empty()) lines_.push_back(l);
        }
    }
    const long long ms = nowMs_ ? std::llround(nowMs_()) : 0;
    lines_.push_back(std::to_string(ms) + " " + line);
    while (lines_.size() > maxLines_) lines_.pop_front();
    std::string text;
    for (const auto& l : lines_) text += l + "\n";
    std::string error;
    if (!files_.writeText(FILE_NAME, text, BaseDir::Documents, &error))
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "analytics: cannot write the log: %s",
                     error.c_str());
}

}  // namespace iq::platform
