/*
 * Turns each event into one line of text and appends it to a file, or to a string in memory when
 * no file is open. Any stream error sets a flag that is never cleared, so finish() can report a
 * line lost much earlier.
 */
#include "platform/EventLog.hpp"

namespace iq::platform {

namespace {

// A part holding a, line break, b comes out as a, backslash, n, b. Other characters, spaces
// included, pass through unchanged.
void appendPart(std::string& line, std::string_view part, bool dashWhenEmpty) {
    if (part.empty() && dashWhenEmpty) {
        line += '-';
        return;
    }
    for (char c : part) {
        switch (c) {
            case '\n': line += "\\n"; break;
            case '\r': line += "\\r"; break;
            default: line += c;
        }
    }
}

}  // namespace

std::shared_ptr<EventLog> EventLog::open(const std::filesystem::path& file, std::string* error) {
    auto log = std::make_shared<EventLog>();
    log->file_.open(file, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!log->file_) {
        if (error) *error = "cannot write the event log '" + file.string() + "'";
        return nullptr;
    }
    log->path_ = file;
    return log;
}

void EventLog::write(std::int64_t frame, std::string_view name, std::string_view phase,
                     std::string_view target, std::string_view fields) {
    std::string line = std::to_string(frame);
    line += ' ';
    appendPart(line, name, true);
    line += ' ';
    appendPart(line, phase, true);
    line += ' ';
    appendPart(line, target, true);
    if (!fields.empty()) {
        line += ' ';
        appendPart(line, fields, false);
    }
    line += '\n';
    ++lines_;
    if (file_.is_open()) {
        file_ << line;
        // The stream buffers, so a full disk may show only at a later write, at flush() or at the
        // close; each of them checks.
        if (!file_) failed_ = true;
    } else {
        text_ += line;
    }
}

void EventLog::flush() {
    if (!file_.is_open()) return;
    file_.flush();
    if (!file_) failed_ = true;
}

bool EventLog::finish(std::string* error) {
    if (file_.is_open()) {
        file_.flush();
        file_.close();
        if (!file_) failed_ = true;
    }
    // The flag outlives the close, so a second call gives the same answer.
    if (failed_ && error) *error = "cannot write the event log '" + path_.string() + "'";
    return !failed_;
}

}  // namespace iq::platform
