// Write-once constants: each name takes a value once; a second assignment, even of the same
// value, is a programming error. The App's constants table `_C` is made with it.
#pragma once

#include <string>

#include "framework/u.hpp"
#include "platform/Value.hpp"

namespace iq {

// A write-once table of name -> value.
class ConstantTable {
public:
    Value get(const std::string& name) const { return values_.get(name); }
    bool has(const std::string& name) const { return values_.has(name); }
    // Stores the value when the name has none (nil changes nothing); throws AppError
    // "Attempting to change constant NAME from OLD to NEW" when it has one.
    void set(const std::string& name, Value v);
    const Table& values() const { return values_; }

private:
    Table values_;
};

// The module `Constants`: owns `_C`; `make()` gives a fresh, empty write-once table.
class Constants : public Module {
public:
    using Module::Module;
    ConstantTable& table() { return c_; }
    const ConstantTable& table() const { return c_; }
    static ConstantTable make() { return {}; }

private:
    ConstantTable c_;
};

}  // namespace iq
