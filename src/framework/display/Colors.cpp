/*
 * Reads hexadecimal colour strings in two steps: the text is normalised, then its remaining length
 * picks the six-digit or the three-digit reader. An unreadable colour digit gives no colour at all
 * rather than a partial one.
 */
#include "framework/display/Colors.hpp"

#include <string>

namespace iq::colors {

namespace {

// Drops every "#" and lower-cases the rest.
std::string normalise(std::string_view text) {
    std::string s;
    for (char ch : text) {
        if (ch == '#') continue;
        s.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch);
    }
    return s;
}

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

// Callers check the length first, as both characters are read without a bounds test. "c8" gives 12
// * 16 + 8 = 200.
std::optional<double> pair(const std::string& s, std::size_t at) {
    int hi = hexDigit(s[at]), lo = hexDigit(s[at + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    return hi * 16 + lo;
}

std::optional<platform::Color> sixDigits(const std::string& s) {
    auto r = pair(s, 0), g = pair(s, 2), b = pair(s, 4);
    if (!r || !g || !b) return std::nullopt;
    return platform::Color{*r, *g, *b, 255};
}

std::optional<platform::Color> threeDigits(const std::string& s) {
    int d[3];
    for (int i = 0; i < 3; ++i) {
        d[i] = hexDigit(s[static_cast<std::size_t>(i)]);
        if (d[i] < 0) return std::nullopt;
    }
    // Times 17 is the same as doubling the digit: "a" is 10, and 170 is "aa".
    return platform::Color{d[0] * 17.0, d[1] * 17.0, d[2] * 17.0, 255};
}

}  // namespace

std::optional<platform::Color> parseTextColor(std::string_view text) {
    const std::string s = normalise(text);
    if (s.size() == 6) return sixDigits(s);
    if (s.size() == 3) return threeDigits(s);
    return std::nullopt;
}

std::optional<platform::Color> parseFillColor(std::string_view text) {
    const std::string s = normalise(text);
    if (s.size() >= 6) {
        auto c = sixDigits(s);
        if (!c) return std::nullopt;
        // Alpha needs both characters 6 and 7, so a lone seventh character is ignored, as is
        // anything after the eighth.
        if (s.size() >= 8)
            if (auto a = pair(s, 6)) c->a = *a;
        return c;
    }
    if (s.size() == 3) return threeDigits(s);
    return std::nullopt;
}

}  // namespace iq::colors
