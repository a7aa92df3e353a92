// The store: the game's one key/value table of settings, progress and run values. The keys
// made persistent by the defaults or by the file are written to "data.txt" in the documents
// folder; numbers given to `set` add up unless the overwrite flag is given.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "framework/u.hpp"
#include "platform/Value.hpp"

namespace iq {

inline constexpr const char* DATA_FILE = "data.txt";

class Data : public Module {
public:
    // The live table starts with volume = 1, sfx = true, music = true (not persisted).
    Data(App& app, std::string key);

    // The live value; a text that reads as a number comes back as that number, a table as
    // the stored table itself.
    Value get(const std::string& key) const;
    // A number adds to the live number (or replaces it with `overwrite`, or when the key has
    // nothing or false); "true"/"false" become booleans; any other value replaces; a
    // persisted key's persisted copy follows. Adding to a text or table throws AppError. A
    // value a persisted key cannot be saved with (a text holding a separator, an object) is
    // refused: nothing changes, and the error names the key (console and lastError()).
    void set(const std::string& key, Value v, bool overwrite = false);
    // The record form {key, value[, overwrite]}.
    void set(const Table& record);

    // Writes the table (default: the persisted table) to the file (default "data.txt"),
    // replacing it atomically, then sends data/save. On failure (a text holding a separator,
    // a write error) nothing is written, the old file stays, the failure is reported on the
    // console and false is returned; no data/save is sent.
    bool save();
    bool save(const Table& t, const std::string& file = DATA_FILE);
    // Reads the file (writing it from the persisted table first when it is missing). With no
    // file name the entries read are merged into the store: an entry whose key has a default
    // of another kind or (a table) another shape is left out, so the default stays. A file
    // that is there but cannot be read (no permission, an I/O error, a folder, too large)
    // is never saved over: it is moved aside as "<file>.unreadable", or, when that fails,
    // saves of it are refused for the rest of the run; the game plays on. Sends data/load
    // and returns the table read.
    TablePtr load(std::optional<std::string> file = std::nullopt);
    // Sends data/reset, writes the defaults table as "data.txt", then load().
    TablePtr reset();
    // Copies every entry of the defaults table into the store (persisted and live).
    void applyDefaults();
    // The application is being suspended: keep the progress.
    bool onSuspend() { return save(); }

    // The defaults table the start-up declares (empty until it does).
    void setDefaults(TablePtr defaults) {
        defaults_ = defaults ? std::move(defaults) : Table::make();
    }
    TablePtr defaultsTable() const { return defaults_; }
    const Table& live() const { return live_; }
    const Table& persisted() const { return persisted_; }
    bool isPersisted(const std::string& key) const { return persisted_.has(key); }
    const std::string& lastError() const { return lastError_; }

private:
    void setKey(const Table::Key& key, Value v, bool overwrite);
    void keepUnreadable(const std::string& name, const std::string& why);
    void report(const std::string& message);

    Table live_;
    Table persisted_;
    TablePtr defaults_ = Table::make();
    std::string lastError_;
    std::set<std::string> kept_;  // files that could not be read nor moved aside
};

}  // namespace iq
