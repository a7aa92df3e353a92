// The sink of the event bus's record (--events): one line per event,
// "<frame> <name> <phase> <target> <fields>", so that two runs compare as text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace iq::platform {

class EventLog {
public:
    // An in-memory log (tests read it back with text()).
    EventLog() = default;
    // A log written to a file, created or truncated; null with a message when it cannot be
    // opened.
    static std::shared_ptr<EventLog> open(const std::filesystem::path& file, std::string* error);

    // An empty phase or target is written as "-"; line breaks inside a part are escaped, so
    // every event stays on one line. fields is written as given.
    void write(std::int64_t frame, std::string_view name, std::string_view phase,
               std::string_view target, std::string_view fields);

    const std::string& text() const { return text_; }  // in-memory logs only
    std::size_t lines() const { return lines_; }
    bool toFile() const { return file_.is_open(); }
    void flush();
    // Flushes and closes a file log; false with a message when any line did not reach the
    // file (a full disk, an I/O error). An in-memory log always finishes well.
    bool finish(std::string* error);

private:
    std::ofstream file_;
    std::filesystem::path path_;
    bool failed_ = false;
    std::string text_;
    std::size_t lines_ = 0;
};

}  // namespace iq::platform
