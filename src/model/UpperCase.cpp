/*
 * Capitalises UTF-8 text one code point at a time: toUpperCase() decodes a sequence, upper() maps
 * it and appendUtf8() encodes the result. Malformed bytes bypass the mapping, and ß is handled in
 * the loop because it becomes two letters.
 */
#include "model/UpperCase.hpp"

namespace iq {

namespace {

// The capital of one lower-case code point, or the code point itself.
char32_t upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // à..þ, not ÷
    if (c == 0xFF) return 0x178;                               // ÿ
    // Must come before the parity rule, which would turn the odd 0x131 into 0x130, the dotted
    // capital.
    if (c == 0x131) return U'I';                               // dotless i
    if (c == 0x17F) return U'S';                               // long s
    // Latin Extended-A alternates capital and small letter; the parity flips twice.
    const bool evenCapital = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    // 0x138 and 0x149 lie in neither range and stay as they are. ő (0x151, odd) becomes 0x150; ł
    // (0x142, even) becomes 0x141.
    const bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (evenCapital && (c % 2 == 1)) return c - 1;
    if (oddCapital && (c % 2 == 0)) return c - 1;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;  // а..я
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;  // ѐ..џ (ё among them)
    return c;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string toUpperCase(std::string_view s) {
    std::string out;
    // No capital takes more bytes than its small letter, and ß and SS both take two, so the text
    // fits without growing.
    out.reserve(s.size() + 2);
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int extra = b < 0x80           ? 0
                          : (b >> 5) == 0x6  ? 1
                          : (b >> 4) == 0xE  ? 2
                          : (b >> 3) == 0x1E ? 3
                                             : -1;
        bool valid = extra >= 0 && i + extra < s.size();
        // The mask keeps the lead byte's payload bits, five for one extra byte: C3 A9 gives 3,
        // then (3 << 6) | 0x29 = 0xE9, é.
        char32_t c = valid ? (extra == 0 ? b : b & (0x3F >> extra)) : 0;
        for (int j = 1; valid && j <= extra; ++j) {
            const auto n = static_cast<unsigned char>(s[i + j]);
            valid = (n >> 6) == 0x2;
            c = (c << 6) | (n & 0x3F);
        }
        if (!valid) {
            out += s[i];
            // Moves on by one byte only, so a good character right after a broken lead is still
            // decoded.
            ++i;
            continue;
        }
        if (c == 0xDF) {
            out += "SS";  // ß has no single capital in all-caps writing
        } else {
            appendUtf8(out, upper(c));
        }
        i += extra + 1;
    }
    return out;
}

}  // namespace iq
