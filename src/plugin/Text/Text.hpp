// Number texts for display: thousands separators, dollar amounts, and a shown
// number that counts up (or down) to a target frame by frame on the frame
// loop's global list, so that pausing the `game` group never holds it.
//
//   countUp(app, scoreText, {.target = 3000, .onComplete = [] { ... }});
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "framework/u.hpp"
#include "framework/util/Loop.hpp"
#include "platform/DisplayObject.hpp"
#include "platform/Value.hpp"

namespace iq {

// "1,234,567.5": a number, a numeric text or nothing (0); throws AppError for
// anything else.
std::string thousands(const Value& n);
// At least two decimals: 3 -> "3.00", 2.5 -> "2.50", 1.125 -> "1.125".
std::string dollars(double x);

struct CountUpOptions {
    std::optional<double> target{};                  // required
    std::optional<double> start{};                   // absent: the shown text without its commas
    double time = 500;                               // ms; one step per frame at 30 frames a second
    std::function<std::string(long long)> format{};  // absent: the number's digits
    std::function<void()> onComplete{};
};

// Counts the text shown by the object (a framework text, a platform text or a
// drop-shadow text) to the target; returns the operation it added to the loop,
// which a caller removes to stop the count where it stands (onComplete then
// never runs). Throws AppError "Text.countUp: Please supply a target number!"
// without a target.
LoopOp countUp(App& app, const platform::DisplayPtr& textObject, CountUpOptions options);

// The plug-in's interface object, registered as "Text".
class TextPlugin : public Object {
public:
    explicit TextPlugin(App& app) : app_(app) {}
    std::string thousands(const Value& n) const { return iq::thousands(n); }
    std::string dollars(double x) const { return iq::dollars(x); }
    LoopOp countUp(const platform::DisplayPtr& textObject, CountUpOptions options) const {
        return iq::countUp(app_, textObject, std::move(options));
    }

private:
    App& app_;
};

PluginSource textPlugin();

}  // namespace iq
