// The game's console print: in the simulator it describes what it is given (a table's keys
// and values, several values, one value with its kind); on a device it prints nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/u.hpp"
#include "platform/Value.hpp"

namespace iq {

class Print : public Module {
public:
    // Stores the platform's own print as the constant `cachedprint`.
    Print(App& app, std::string key);

    void operator()(const std::vector<Value>& values);
    void print(const std::vector<Value>& values) { (*this)(values); }
    // What `print("fonts")` lists (the display layer supplies the font names).
    void setFontLister(std::function<void()> lister) { fontLister_ = std::move(lister); }

private:
    std::function<void()> fontLister_;
};

// The value of the constant `cachedprint`: the raw console output.
class RawPrint : public Object {
public:
    explicit RawPrint(App& app) : app_(app) {}
    void operator()(const std::string& text) const;

private:
    App& app_;
};

}  // namespace iq
