// Outside text shown on a terminal: control bytes and broken UTF-8 are escaped, text is not.
#include "platform/Printable.hpp"

#include <gtest/gtest.h>

namespace iq::platform {
namespace {

TEST(Printable, EscapesWhatATerminalWouldObey) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain text, 1 2 3 ~;=:`", "plain text, 1 2 3 ~;=:`"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {"line\nbreak\r\ttab", "line\\x0abreak\\x0d\\x09tab"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x8e\xae", "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x8e\xae"},
        {"\x9b" "31m", "\\x9b31m"},             // a lone 8-bit control introducer
        {"\xc2\x9b" "31m", "\\xc2\\x9b31m"},    // the same as a UTF-8 C1 character
        {"\xc3(", "\\xc3("},                    // a cut sequence
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},    // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},    // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past the last character
        {"end\xe2\x86", "end\\xe2\\x86"},
    };
    for (const auto& c : cases) EXPECT_EQ(printable(c.in), c.out) << c.out;
}

TEST(Printable, AMessageOfSeveralLinesKeepsItsLineBreaksOnly) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"one line", "one line"},
        {"first\nsecond\n", "first\nsecond\n"},
        {"\n\nthird", "\n\nthird"},
        {"a\r\nb\x1b[2J\nc\t", "a\\x0d\nb\\x1b[2J\nc\\x09"},
    };
    for (const auto& c : cases) EXPECT_EQ(printableLines(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace iq::platform
