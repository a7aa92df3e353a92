/*
 * Reads, prints and compares values held in a variant, and keeps a table in two stores: a sorted
 * map for number keys, and for text keys a vector in insertion order with a hash index of
 * positions. Writes under a key end in one of two set overloads, which keep the index and the
 * border in step with the stores. Nil is never stored, so a missing key and a nil value read
 * alike.
 */
#include "platform/Value.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace iq {

// A null handle leaves the value nil, so assigning one to a table key removes that key.
Value::Value(TablePtr t) {
    if (t) v_ = std::move(t);
}

Value::Value(ObjectPtr o) {
    if (o) v_ = std::move(o);
}

bool Value::truthy() const {
    if (isNil()) return false;
    if (isBool()) return std::get<bool>(v_);
    return true;
}

bool Value::asBool(bool fallback) const { return isBool() ? std::get<bool>(v_) : fallback; }

double Value::asNumber(double fallback) const {
    return isNumber() ? std::get<double>(v_) : fallback;
}

const std::string& Value::asText() const {
    static const std::string empty;
    return isText() ? std::get<std::string>(v_) : empty;
}

std::string Value::textOr(std::string fallback) const {
    return isText() ? std::get<std::string>(v_) : std::move(fallback);
}

TablePtr Value::asTable() const { return isTable() ? std::get<TablePtr>(v_) : nullptr; }

ObjectPtr Value::asObject() const { return isObject() ? std::get<ObjectPtr>(v_) : nullptr; }

const char* Value::typeName() const {
    switch (kind()) {
        case Kind::Nil: return "nil";
        case Kind::Boolean: return "boolean";
        case Kind::Number: return "number";
        case Kind::Text: return "string";
        case Kind::Table: return "table";
        case Kind::Object: return "userdata";
    }
    return "nil";
}

std::string Value::toString() const {
    switch (kind()) {
        case Kind::Nil: return "nil";
        case Kind::Boolean: return std::get<bool>(v_) ? "true" : "false";
        case Kind::Number: {
            char buf[64];
            // Whole numbers print without a decimal point, 3.0 as 3.
            std::snprintf(buf, sizeof buf, "%.14g", std::get<double>(v_));
            return buf;
        }
        case Kind::Text: return std::get<std::string>(v_);
        case Kind::Table: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "table: %p",
                          static_cast<const void*>(std::get<TablePtr>(v_).get()));
            return buf;
        }
        case Kind::Object: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "userdata: %p",
                          static_cast<const void*>(std::get<ObjectPtr>(v_).get()));
            return buf;
        }
    }
    return "nil";
}

// The variant compares kinds first, so the number 1 differs from true.
bool Value::operator==(const Value& o) const { return v_ == o.v_; }

TablePtr Table::list(std::vector<Value> items) {
    auto t = make();
    double i = 1;
    // A nil item still uses up its number: {a, nil, c} fills keys 1 and 3, and length() is 1.
    for (auto& v : items) t->set(i++, std::move(v));
    return t;
}

TablePtr Table::record(std::initializer_list<std::pair<std::string, Value>> fields) {
    auto t = make();
    for (const auto& [k, v] : fields) t->set(k, v);
    return t;
}

Value Table::get(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? Value() : texts_[it->second].second;
}

Value Table::get(double key) const {
    auto it = nums_.find(key);
    return it == nums_.end() ? Value() : it->second;
}

bool Table::has(const std::string& key) const { return index_.count(key) != 0; }
bool Table::has(double key) const { return nums_.count(key) != 0; }

void Table::set(const std::string& key, Value v) {
    auto it = index_.find(key);
    if (v.isNil()) {
        if (it == index_.end()) return;
        std::size_t pos = it->second;
        texts_.erase(texts_.begin() + static_cast<std::ptrdiff_t>(pos));
        index_.erase(it);
        // Entries behind the erased one moved down a place, so their positions follow: with a, b,
        // c at 0, 1, 2, erasing b leaves c at 1.
        for (auto& [k, p] : index_)
            if (p > pos) --p;
        return;
    }
    if (it != index_.end()) {
        texts_[it->second].second = std::move(v);
    } else {
        // Taken before the append, while the size is still the new entry's position.
        index_[key] = texts_.size();
        texts_.emplace_back(key, std::move(v));
    }
}

void Table::set(double key, Value v) {
    // NaN has no place in the map's ordering.
    if (std::isnan(key)) return;
    bool changed;
    if (v.isNil()) {
        changed = nums_.erase(key) != 0;
    } else {
        changed = nums_.insert_or_assign(key, std::move(v)).second;
    }
    // The border is the run of keys 1, 2, 3 ... at the start of the number keys; only a key
    // inside that run or just past it can change it.
    if (!changed || key < 1 || key > static_cast<double>(border_ + 1)) return;
    // Cut the run back to just before the key, then count forward again. With keys 1 to 5,
    // removing 3 leaves 2; putting 3 back finds 3, 4 and 5 and restores 5.
    border_ = std::min(border_, static_cast<std::size_t>(std::ceil(key)) - 1);
    // With no run, the search starts at 1 to pass over zero and negative keys.
    auto it = border_ == 0 ? nums_.lower_bound(1.0) : nums_.upper_bound(static_cast<double>(border_));
    for (; it != nums_.end() && it->first == static_cast<double>(border_ + 1); ++it) ++border_;
}

void Table::set(const Key& key, Value v) {
    if (const auto* d = std::get_if<double>(&key))
        set(*d, std::move(v));
    else
        set(std::get<std::string>(key), std::move(v));
}

Value Table::get(const Key& key) const {
    if (const auto* d = std::get_if<double>(&key)) return get(*d);
    return get(std::get<std::string>(key));
}

std::vector<Value> Table::listValues() const {
    std::vector<Value> out;
    std::size_t n = length();
    out.reserve(n);
    for (std::size_t i = 1; i <= n; ++i) out.push_back(get(static_cast<double>(i)));
    return out;
}

// The entries are copies, so the table may be changed while they are walked; nested tables stay
// shared.
std::vector<std::pair<Table::Key, Value>> Table::entries() const {
    std::vector<std::pair<Key, Value>> out;
    out.reserve(size());
    forEach([&](const Key& k, const Value& v) { out.emplace_back(k, v); });
    return out;
}

void Table::clear() {
    nums_.clear();
    border_ = 0;
    texts_.clear();
    index_.clear();
}

TablePtr Table::deepCopy() const {
    auto t = make();
    forEach([&](const Key& k, const Value& v) {
        // Objects stay shared, and a table reached by two paths becomes two copies. The nesting
        // must hold no cycle, or the recursion would not end.
        if (auto sub = v.asTable())
            t->set(k, Value(sub->deepCopy()));
        else
            t->set(k, v);
    });
    return t;
}

// The number 1 and the text "1" give the same result, though they are separate keys.
std::string Table::keyText(const Key& k) {
    if (const auto* d = std::get_if<double>(&k)) return Value(*d).toString();
    return std::get<std::string>(k);
}

}  // namespace iq
