// Dynamic values: the small variant that the store, State, event payloads and scene layouts
// share, and the ordered table that holds them (number keys ascending, then text keys in
// insertion order, so that every listing is deterministic).
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace iq {

// Anything a Value can hold by handle: display objects, controllers, services.
class Object {
public:
    virtual ~Object() = default;
};

class Table;
using TablePtr = std::shared_ptr<Table>;
using ObjectPtr = std::shared_ptr<Object>;

struct Nil {
    bool operator==(const Nil&) const = default;
};

class Value {
public:
    enum class Kind { Nil, Boolean, Number, Text, Table, Object };

    Value() = default;
    Value(Nil) {}
    Value(bool b) : v_(b) {}
    Value(int n) : v_(static_cast<double>(n)) {}
    Value(long n) : v_(static_cast<double>(n)) {}
    Value(long long n) : v_(static_cast<double>(n)) {}
    Value(unsigned n) : v_(static_cast<double>(n)) {}
    Value(double n) : v_(n) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(TablePtr t);
    Value(ObjectPtr o);
    template <class T>
        requires std::is_base_of_v<Object, T>
    Value(std::shared_ptr<T> o) : Value(std::static_pointer_cast<Object>(std::move(o))) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNil() const { return kind() == Kind::Nil; }
    bool isBool() const { return kind() == Kind::Boolean; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isText() const { return kind() == Kind::Text; }
    bool isTable() const { return kind() == Kind::Table; }
    bool isObject() const { return kind() == Kind::Object; }

    // Truthiness as the game's logic uses it: nil and false are false, everything else true.
    bool truthy() const;

    // Typed accessors; the fallback is returned when the value has another kind.
    bool asBool(bool fallback = false) const;
    double asNumber(double fallback = 0) const;
    const std::string& asText() const;  // empty text for non-text values
    std::string textOr(std::string fallback) const;
    TablePtr asTable() const;    // null for non-tables
    ObjectPtr asObject() const;  // null for non-objects
    template <class T>
    std::shared_ptr<T> as() const {
        return std::dynamic_pointer_cast<T>(asObject());
    }

    // Name of the kind as the console prints it: "nil", "boolean", "number", "string",
    // "table", "userdata".
    const char* typeName() const;

    // Text form for messages and logs. Numbers use up to 14 significant digits ("%.14g").
    std::string toString() const;

    // Equality by value for nil, booleans, numbers and texts; by identity for tables and
    // objects.
    bool operator==(const Value& o) const;

private:
    std::variant<Nil, bool, double, std::string, TablePtr, ObjectPtr> v_;
};

// Ordered table: number keys first, ascending; then text keys in insertion order.
// Keys are numbers or texts; assigning nil removes the key.
class Table {
public:
    using Key = std::variant<double, std::string>;

    Table() = default;
    static TablePtr make() { return std::make_shared<Table>(); }
    // A list: the values under keys 1..n.
    static TablePtr list(std::vector<Value> items);
    // A record from text keys, kept in the given order.
    static TablePtr record(std::initializer_list<std::pair<std::string, Value>> fields);

    Value get(const std::string& key) const;
    Value get(double key) const;
    Value get(const char* key) const { return get(std::string(key)); }
    Value get(int key) const { return get(static_cast<double>(key)); }
    Value operator[](const std::string& key) const { return get(key); }
    Value operator[](const char* key) const { return get(std::string(key)); }
    Value operator[](int key) const { return get(static_cast<double>(key)); }
    bool has(const std::string& key) const;
    bool has(double key) const;
    bool has(const char* key) const { return has(std::string(key)); }

    void set(const std::string& key, Value v);
    void set(double key, Value v);
    void set(const char* key, Value v) { set(std::string(key), std::move(v)); }
    void set(int key, Value v) { set(static_cast<double>(key), std::move(v)); }
    void set(const Key& key, Value v);
    Value get(const Key& key) const;
    void erase(const std::string& key) { set(key, Value()); }

    // Border of the list part: the largest n such that keys 1..n are all present.
    std::size_t length() const { return border_; }
    void push(Value v) { set(static_cast<double>(length() + 1), std::move(v)); }
    std::vector<Value> listValues() const;  // values of 1..length()

    bool empty() const { return nums_.empty() && texts_.empty(); }
    std::size_t size() const { return nums_.size() + texts_.size(); }

    // Every entry in table order.
    std::vector<std::pair<Key, Value>> entries() const;
    template <class F>
    void forEach(F&& f) const {
        for (const auto& [k, v] : nums_) f(Key(k), v);
        for (const auto& [k, v] : texts_) f(Key(k), v);
    }

    void clear();
    // A copy of this table whose nested tables are copied too.
    TablePtr deepCopy() const;

    static std::string keyText(const Key& k);

private:
    std::map<double, Value> nums_;
    std::size_t border_ = 0;  // length(), kept up to date by every change of nums_
    std::vector<std::pair<std::string, Value>> texts_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace iq
