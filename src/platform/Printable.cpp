/*
 * Walks text byte by byte, copying printable ASCII and whole UTF-8 sequences and turning every
 * other byte into an escape. The multi-line form cuts at each newline and passes the pieces
 * through the single-line form, which would otherwise escape the newline itself. No state is kept
 * between calls.
 */
#include "platform/Printable.hpp"

#include <cstdio>

namespace iq::platform {

namespace {

void escape(std::string& out, unsigned char c) {
    // Exactly fits a backslash, an x, two hex digits and the terminating null.
    char buf[5];
    std::snprintf(buf, sizeof buf, "\\x%02x", c);
    out += buf;
}

// The length of the valid UTF-8 sequence at s[i] that is no C1 control character; 0 when
// there is none.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char c = b(0);
    std::size_t n = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
    // Bytes from 0xf5 up also match the three-byte test above, so they are reset here.
    if (c >= 0xf5) n = 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((b(k) & 0xc0) != 0x80) return 0;
    if (n == 2 && c == 0xc2 && b(1) < 0xa0) return 0;     // U+0080 to U+009F
    if (n == 3 && c == 0xe0 && b(1) < 0xa0) return 0;     // overlong
    if (n == 3 && c == 0xed && b(1) >= 0xa0) return 0;    // surrogates
    if (n == 4 && c == 0xf0 && b(1) < 0x90) return 0;     // overlong
    if (n == 4 && c == 0xf4 && b(1) >= 0x90) return 0;    // past U+10FFFF
    return n;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++i;
        } else if (std::size_t n = c >= 0x80 ? utf8Length(text, i) : 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            // Only one byte is consumed, so the next is judged afresh: e2 41 gives "\xe2A".
            escape(out, c);
            ++i;
        }
    }
    return out;
}

std::string printableLines(std::string_view text) {
    std::string out;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        out += printable(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return out;
        out += '\n';
        // After a final newline start equals the size, which substr accepts, giving an empty last
        // piece.
        start = end + 1;
    }
}

}  // namespace iq::platform
