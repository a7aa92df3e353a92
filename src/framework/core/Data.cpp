#include "framework/core/Data.hpp"

#include "framework/core/AppError.hpp"
#include "framework/core/DataFile.hpp"
#include "framework/events/Events.hpp"
#include "framework/events/Manager.hpp"
#include "platform/Engine.hpp"
#include "platform/Files.hpp"
#include "platform/Printable.hpp"

namespace iq {

namespace {

bool hasKey(const Table& t, const Table::Key& k) {
    if (const auto* d = std::get_if<double>(&k)) return t.has(*d);
    return t.has(std::get<std::string>(k));
}

// A value read from the file may stand in for a default only when it has the default's
// kind; a table must have the default's shape: exactly its keys, each value fitting the
// default's. An empty default table takes any table (lists the game fills as it goes).
bool fitsDefault(const Value& def, const Value& read) {
    if (def.kind() != read.kind()) return false;
    if (!def.isTable()) return true;
    const Table& d = *def.asTable();
    const Table& r = *read.asTable();
    if (d.empty()) return true;
    if (d.size() != r.size()) return false;
    bool ok = true;
    d.forEach([&](const Table::Key& k, const Value& v) {
        if (ok) ok = hasKey(r, k) && fitsDefault(v, r.get(k));
    });
    return ok;
}

}  // namespace

Data::Data(App& app, std::string key) : Module(app, std::move(key)) {
    app.depends("Manager");
    live_.set("volume", 1);
    live_.set("sfx", true);
    live_.set("music", true);
}

Value Data::get(const std::string& key) const {
    Value v = live_.get(key);
    if (v.isText())
        if (auto n = datafile::readNumber(v.asText())) return *n;
    return v;
}

void Data::set(const std::string& key, Value v, bool overwrite) {
    setKey(Table::Key(key), std::move(v), overwrite);
}

void Data::set(const Table& record) {
    Value k = record.get(1);
    if (!k.isText() && !k.isNumber()) return;
    Table::Key key = k.isNumber() ? Table::Key(k.asNumber()) : Table::Key(k.asText());
    setKey(key, record.get(2), record.get(3).truthy());
}

void Data::setKey(const Table::Key& key, Value v, bool overwrite) {
    Value current = live_.get(key);
    // A number the file cannot hold (infinite, not a number, too small to write) would be
    // saved and then lost at the next start: it is refused, naming its key.
    auto storable = [&](double n) {
        if (datafile::readNumber(datafile::numberText(n))) return true;
        report("Data: " + Table::keyText(key) + " not set: " + datafile::numberText(n) +
               " cannot be stored");
        return false;
    };
    if (v.isNumber()) {
        if (!storable(v.asNumber())) return;
        if (!current.truthy()) {
            live_.set(key, std::move(v));  // the persisted copy is not touched here
            return;
        }
        Value next = v;
        if (!overwrite) {
            std::optional<double> base;
            if (current.isNumber())
                base = current.asNumber();
            else if (current.isText())
                base = datafile::readNumber(current.asText());
            if (!base)
                throw AppError("Data: cannot add a number to " + Table::keyText(key) +
                               ", which holds a " + current.typeName());
            next = *base + v.asNumber();
            if (!storable(next.asNumber())) return;
        }
        live_.set(key, next);
        if (hasKey(persisted_, key)) persisted_.set(key, next);
        return;
    }
    if (v.isText()) {
        if (v.asText() == "true")
            v = true;
        else if (v.asText() == "false")
            v = false;
    }
    // A value the file cannot hold is refused here, naming its key, rather than at every
    // later save.
    if (hasKey(persisted_, key) && !v.isNil()) {
        Table probe;
        probe.set(key, v);
        std::string error;
        if (!datafile::write(probe, &error)) {
            report("Data: " + Table::keyText(key) + " not set: " + error);
            return;
        }
    }
    live_.set(key, v);
    if (hasKey(persisted_, key)) persisted_.set(key, v);  // nil takes the key out of both
}

bool Data::save() {
    return save(persisted_, DATA_FILE);
}

bool Data::save(const Table& t, const std::string& file) {
    if (kept_.count(file)) {
        report("Data: " + file + " not saved: the file there could not be read and is kept");
        return false;
    }
    std::string error;
    std::size_t nodes = 0;
    auto text = datafile::write(t, &error, &nodes);
    if (!text) {
        report("Data: " + file + " not saved: " + error);
        return false;
    }
    // A file the reader would refuse is never written: the old one stays.
    if (text->size() > datafile::MAX_FILE_BYTES || nodes > datafile::MAX_NODES) {
        report("Data: " + file + " not saved: it would hold " + std::to_string(text->size()) +
               " bytes and " + std::to_string(nodes) + " entries, more than the " +
               std::to_string(datafile::MAX_FILE_BYTES) + " bytes and " +
               std::to_string(datafile::MAX_NODES) +
               " entries it may be read with; the old file is kept");
        return false;
    }
    if (!app().engine().files().writeText(file, *text, platform::BaseDir::Documents, &error)) {
        report("Data: " + file + " not saved: " + error);
        return false;
    }
    app().manager().dispatchEvent(DATA.save);
    return true;
}

TablePtr Data::load(std::optional<std::string> file) {
    const std::string name = file.value_or(DATA_FILE);
    platform::Files& files = app().engine().files();
    const bool owner = files.documentsWritable();
    // A save killed half-way leaves its temporary file beside the store; the store itself
    // is always whole, so the leftovers can go, unless another game on the folder may be
    // writing them now.
    if (owner)
        platform::Files::removeStaleTemporaries(files.pathFor(name, platform::BaseDir::Documents));
    platform::ReadResult got =
        files.readIn(name, platform::BaseDir::Documents, datafile::MAX_FILE_BYTES);
    if (got.status == platform::ReadStatus::Missing && owner) {
        save(persisted_, name);
        got = files.readIn(name, platform::BaseDir::Documents, datafile::MAX_FILE_BYTES);
    }
    bool cut = false;
    TablePtr read = got.ok() ? datafile::read(got.text, &cut) : Table::make();
    if (got.unreadable() || cut) {
        keepUnreadable(name, cut ? name + " holds more than " +
                                       std::to_string(datafile::MAX_NODES) + " entries"
                                 : got.error);
        read = Table::make();
    }
    if (!file) {
        TablePtr defaults = defaultsTable();
        read->forEach([&](const Table::Key& k, const Value& v) {
            if (hasKey(*defaults, k) && !fitsDefault(defaults->get(k), v)) {
                report("Data: " + Table::keyText(k) + " in " + name +
                       " does not fit its default; the default stays");
                return;
            }
            persisted_.set(k, v);
            setKey(k, v, true);
        });
    }
    app().manager().dispatchEvent(DATA.load);
    return read;
}

TablePtr Data::reset() {
    app().manager().dispatchEvent(DATA.reset);
    save(*defaultsTable(), DATA_FILE);
    return load();
}

void Data::applyDefaults() {
    TablePtr defaults = defaultsTable();
    defaults->forEach([&](const Table::Key& k, const Value& v) {
        // the store gets its own copy, so that progress never writes into the defaults
        Value mine = v.isTable() ? Value(v.asTable()->deepCopy()) : v;
        persisted_.set(k, mine);
        setKey(k, mine, true);
    });
}

void Data::keepUnreadable(const std::string& name, const std::string& why) {
    std::string message =
        "Data: " + name + " cannot be read (" + why + "); the game plays on its defaults";
    if (auto aside = app().engine().files().moveAside(name)) {
        message += ", and the file is kept as " + *aside;
    } else {
        kept_.insert(name);
        message += ", and nothing is saved over the file this run";
    }
    report(message);
}

void Data::report(const std::string& message) {
    // keys and file names may come from the file itself: never raw to the console
    lastError_ = platform::printable(message);
    app().rawPrint(lastError_);
}

}  // namespace iq
