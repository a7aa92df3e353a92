/*
 * Builds ordered JSON values from text, merges one value into another, and loads the files the
 * game keeps. The library's parser calls Builder for each piece of the text, and Builder stops it
 * by answering false when the nesting passes the limit; parseJson turns the outcome into a status.
 * readKeptJson adds a size limit and requires an object at the root, and otherwise gives an empty
 * object that tells the caller whether saving is allowed.
 */
#include "platform/JsonText.hpp"

#include <SDL_log.h>

#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Files.hpp"
#include "platform/Printable.hpp"

namespace iq::platform {

namespace {

using Json = nlohmann::ordered_json;

// Builds the value from the parser's events. Each open object carries an index of its keys,
// so that a key is placed in constant time however many the object holds.
class Builder {
public:
    explicit Builder(int maxDepth) : maxDepth_(maxDepth) {}

    // put answers the address of the value it placed, so these calls answer true and the parser
    // goes on.
    bool null() { return put(nullptr) != nullptr; }
    bool boolean(bool v) { return put(v) != nullptr; }
    bool number_integer(Json::number_integer_t v) { return put(v) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t v) { return put(v) != nullptr; }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return put(v) != nullptr; }
    bool string(Json::string_t& v) { return put(std::move(v)) != nullptr; }
    bool binary(Json::binary_t& v) { return put(Json::binary(std::move(v))) != nullptr; }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(Json::string_t& k) {
        Open& o = stack_.back();
        auto& members = o.node->get_ref<Json::object_t&>();
        // The index gets its own copy of the key, made before the key is moved into the members.
        // With {"a":1,"b":2,"a":3} the second "a" finds place 0, so 3 later replaces 1 and the
        // order stays a, b.
        auto [at, fresh] = o.index.try_emplace(k, members.size());
        if (fresh) members.emplace_back(std::move(k), nullptr);
        // Taken after the append, which may move the members. One slot serves all levels: a nested
        // object's keys overwrite it, but by then the nested object already stands in its parent.
        slot_ = &(members.begin() + static_cast<std::ptrdiff_t>(at->second))->second;
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&) {
        // Answering false ends the parse without an exception; parseJson sees it as a plain
        // failure.
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    Json take() { return std::move(root_); }

private:
    struct Open {
        Json* node;
        std::unordered_map<std::string, std::size_t> index;
    };

    // Where the next value goes: the root, the end of the open array, or the slot of the
    // key just read. A parent is never changed while a child is open, so the pointers hold.
    template <class V>
    Json* put(V&& v) {
        if (stack_.empty()) {
            root_ = Json(std::forward<V>(v));
            return &root_;
        }
        Json* parent = stack_.back().node;
        if (parent->is_array()) {
            auto& items = parent->get_ref<Json::array_t&>();
            items.emplace_back(std::forward<V>(v));
            return &items.back();
        }
        *slot_ = Json(std::forward<V>(v));
        return slot_;
    }
    bool open(Json empty) {
        // The stack size is the number of levels already open. With a limit of 2, "[[1]]" opens at
        // sizes 0 and 1 and passes, while a third bracket meets size 2 and stops the parse.
        if (static_cast<int>(stack_.size()) >= maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        // The empty container is placed in its parent first and then filled through its address,
        // so closing it has nothing left to attach.
        Json* node = put(std::move(empty));
        stack_.push_back({node, {}});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    int maxDepth_;
    bool tooDeep_ = false;
    Json root_;
    Json* slot_ = nullptr;
    std::vector<Open> stack_;
};

}  // namespace

ParsedJson parseJson(std::string_view text, int maxDepth) {
    ParsedJson out;
    Builder b(maxDepth);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &b);
    } catch (const nlohmann::json::exception&) {
        ok = false;
    }
    if (!ok) {
        // The parser answers false for bad text and for a stop by Builder alike; the flag tells
        // them apart.
        out.status = b.tooDeep() ? JsonStatus::TooDeep : JsonStatus::NotJson;
        return out;
    }
    out.value = b.take();
    out.status = JsonStatus::Ok;
    return out;
}

void overlayJson(Json& base, Json& over) {
    // Unless both are objects the base is replaced whole: arrays are not joined, and a null
    // replaces a value rather than removing its key.
    if (!base.is_object() || !over.is_object()) {
        base = std::move(over);
        return;
    }
    auto& members = base.get_ref<Json::object_t&>();
    std::unordered_map<std::string_view, std::size_t> index;
    index.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i)
        index.emplace((members.begin() + static_cast<std::ptrdiff_t>(i))->first, i);
    auto& incoming = over.get_ref<Json::object_t&>();
    // New members are appended after the index is made: the views of the index point into
    // the strings of the members, which move when the vector grows, so they are looked up
    // before anything is added.
    std::vector<std::pair<std::string, Json>> added;
    for (auto& [k, v] : incoming) {
        auto at = index.find(k);
        if (at == index.end()) {
            added.emplace_back(k, std::move(v));
            continue;
        }
        Json& mine = (members.begin() + static_cast<std::ptrdiff_t>(at->second))->second;
        // {"a":{"x":1,"y":2}} overlaid with {"a":{"x":5},"c":7} gives {"a":{"x":5,"y":2},"c":7}.
        // The recursion goes as deep as the objects both sides share.
        if (mine.is_object() && v.is_object())
            overlayJson(mine, v);
        else
            mine = std::move(v);
    }
    // From here on the index is not used, so the members may move.
    for (auto& [k, v] : added) members.emplace_back(std::move(k), std::move(v));
}

KeptJson readKeptJson(const Files& files, const std::string& name, const char* who) {
    KeptJson out;
    ReadResult r = files.readIn(name, BaseDir::Documents, MAX_KEPT_JSON_BYTES);
    // A missing file is the normal first run: no warning, and saving stays allowed.
    if (r.status == ReadStatus::Missing) return out;
    std::string why;
    if (!r.ok()) {
        why = r.error;
    } else {
        ParsedJson p = parseJson(r.text, MAX_KEPT_JSON_DEPTH);
        // Text such as "[1]" parses well but is refused, since callers are promised an object.
        if (p.ok() && p.value.is_object()) {
            out.value = std::move(p.value);
            return out;
        }
        why = p.status == JsonStatus::TooDeep
                  ? "it nests deeper than " + std::to_string(MAX_KEPT_JSON_DEPTH) + " levels"
                  : "it holds no JSON object";
    }
    std::string line = std::string(who) + ": " + name + " cannot be read (" + why + ")";
    // Once the file is moved its name is free, so writable stays true; if the move fails, the flag
    // protects the file still there.
    if (auto aside = files.moveAside(name)) {
        line += "; it is kept as " + *aside + " and the game goes on without it";
    } else {
        out.writable = false;
        line += "; nothing is saved over it this run";
    }
    // The line is passed as an argument, not as the format, so a percent sign in a name or error
    // is printed as it stands.
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", printable(line).c_str());
    return out;
}

}  // namespace iq::platform
