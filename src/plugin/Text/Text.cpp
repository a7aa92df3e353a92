/*
 * Formats numbers as text and runs a count on a shown number. The formatters work on the digits as
 * printed, inserting commas or zeros, so they never round to a fixed number of decimals. countUp
 * reads its start from the shown text if none is given, then adds an operation to the frame loop
 * that rewrites the text each frame and removes itself at the target.
 */
#include "plugin/Text/Text.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "framework/core/AppError.hpp"
#include "framework/display/TextObject.hpp"
#include "platform/Text.hpp"
#include "plugin/TextDropShadow/DropShadowText.hpp"

namespace iq {

namespace {

std::string digits(double v) {
    char buf[64];
    // Up to 14 significant digits and no trailing zeros: 2.50 gives "2.5" and 3.0 gives "3".
    std::snprintf(buf, sizeof buf, "%.14g", v);
    return buf;
}

// The whole text must be a number, apart from blanks around it: "12 " gives 12, while "12x" and an
// empty text give nothing.
std::optional<double> readNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str()) return std::nullopt;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return std::nullopt;
    return v;
}

// Other kinds of object read as empty here and are left alone by showText.
std::string shownText(const platform::DisplayObject& obj) {
    if (auto* t = dynamic_cast<const TextObject*>(&obj)) return t->text();
    if (auto* t = dynamic_cast<const DropShadowText*>(&obj)) return t->text();
    if (auto* t = dynamic_cast<const platform::Text*>(&obj)) return t->text();
    return {};
}

void showText(platform::DisplayObject& obj, const std::string& s) {
    if (auto* t = dynamic_cast<TextObject*>(&obj)) return t->setText(s);
    if (auto* t = dynamic_cast<DropShadowText*>(&obj)) return t->setText(s);
    if (auto* t = dynamic_cast<platform::Text*>(&obj)) return t->setText(s);
}

}  // namespace

std::string thousands(const Value& n) {
    double v = 0;
    if (n.isNumber()) {
        v = n.asNumber();
    } else if (n.isText()) {
        auto parsed = readNumber(n.asText());
        if (!parsed) throw AppError("Text.thousands: not a number: " + n.asText());
        v = *parsed;
    } else if (!n.isNil()) {
        throw AppError(std::string("Text.thousands: not a number: ") + n.typeName());
    }
    std::string s = digits(v);
    // Skips the minus sign, so that -123 does not become "-,123".
    const std::size_t begin = (!s.empty() && s[0] == '-') ? 1 : 0;
    std::size_t end = begin;
    while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
    // Separators every three digits from the right of the whole-number part.
    while (end - begin >= 4) {
        // For "1234567.5" the whole part ends at 7: a comma goes in at 4, then at 1, giving
        // "1,234,567.5".
        end -= 3;
        s.insert(end, 1, ',');
    }
    return s;
}

std::string dollars(double x) {
    std::string s = digits(x);
    const auto dot = s.find('.');
    if (dot == std::string::npos) return s + ".00";
    // A distance of 2 means the point and a single digit, so one zero is missing.
    if (s.size() - dot == 2) return s + "0";
    return s;
}

LoopOp countUp(App& app, const platform::DisplayPtr& textObject, CountUpOptions options) {
    if (!options.target) throw AppError("Text.countUp: Please supply a target number!");
    struct Count {
        double value = 0, steps = 0, increment = 0, target = 0;
    };
    auto count = std::make_shared<Count>();
    count->target = *options.target;
    if (options.start) {
        count->value = *options.start;
    } else if (textObject) {
        std::string shown = shownText(*textObject);
        std::erase(shown, ',');
        count->value = readNumber(shown).value_or(0);
    }
    // 500 ms make 15 steps. From 0 to 3000 each adds 200, and the sixteenth frame writes the
    // target and finishes. A time of 0 leaves no steps, so the first frame does that at once.
    count->steps = options.time * 0.03;
    if (count->steps > 0) count->increment = (count->target - count->value) / count->steps;

    auto format = [f = options.format](double v) {
        const auto whole = static_cast<long long>(std::floor(v));
        return f ? f(whole) : digits(static_cast<double>(whole));
    };
    std::weak_ptr<platform::DisplayObject> weak = textObject;
    Loop& loop = app.loop();
    auto op = std::make_shared<LoopOperation>();
    // A strong pointer inside the operation's own function would keep the operation alive forever.
    std::weak_ptr<LoopOperation> self = op;
    op->source = "Text.countUp";
    op->run = [&app, count, format, weak, self,
               done = options.onComplete](const platform::FrameEvent&) {
        auto obj = weak.lock();
        if (!obj) {  // the text went away: nothing left to count on
            if (auto me = self.lock()) app.loop().remove(me);
            return;
        }
        if (count->steps >= 1) {
            count->steps -= 1;
            count->value += count->increment;
            showText(*obj, format(count->value));
            return;
        }
        // Writes the target itself, so rounding in the added steps never shows in the final
        // number.
        showText(*obj, format(count->target));
        // Taken off the loop before onComplete runs, so the handler can start a new count on the
        // same text.
        if (auto me = self.lock()) app.loop().remove(me);
        if (done) done();
    };
    loop.add(op);
    return op;
}

PluginSource textPlugin() {
    return {[](App& app, const Value&) -> std::optional<PluginDescriptor> {
                return PluginDescriptor{"Text", Value(std::make_shared<TextPlugin>(app)), false};
            },
            std::nullopt};
}

}  // namespace iq
