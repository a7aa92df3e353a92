/*
 * Turns tables into flat text and back, keeping to the rule that whatever the reader accepts can
 * be written again. read() cuts the text at its separators and passes table bodies to readBody(),
 * with one Budget shared by all levels; write() walks a table with a Writer that counts the nodes
 * and reports why it failed. The format has no escapes, so the reader skips and the writer refuses
 * any key or text for which holdsSeparator() is true. checkRoundTrip() runs both directions to
 * test the rule.
 */
#include "framework/core/DataFile.hpp"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "framework/core/String.hpp"

namespace iq::datafile {

namespace {

// The largest magnitude whose 14-digit form still reads back as a finite number.
constexpr double LARGEST = 1.7976931348623e308;

// The result is a view into the caller's text, so it lives no longer than that text.
std::string_view trim(std::string_view s) {
    // std::isspace is undefined for negative char values, hence the cast.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Sums in double, so a very long run of digits grows to infinity instead of wrapping, and
// readNumber() then refuses it. "1F" gives 1 * 16 + 15 = 31.
std::optional<double> readHex(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    double v = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        v = v * 16 + d;
    }
    return v;
}

// Text that reads as a number becomes a number key, so "3" and "3.0" name the same entry.
Table::Key keyOf(const std::string& text) {
    if (auto n = readNumber(text)) return *n;
    return text;
}

// How many more entries, items and tables a read may make.
struct Budget {
    std::size_t left;
    bool cut = false;
    // `cut` is set only when something is refused: with a limit of 2, two entries leave it false
    // and a third sets it.
    bool take() {
        if (left == 0) {
            cut = true;
            return false;
        }
        --left;
        return true;
    }
};

// Items of a table body: "k=v`k=v`...".
void readItems(std::string_view body, Table& out, Budget& budget) {
    for (const auto& item : split(body, "`")) {
        if (budget.cut) return;
        auto parts = split(item, "=");
        if (parts.empty() || parts[0].empty() || holdsSeparator(parts[0])) continue;
        if (parts.size() < 2) continue;  // no value: the key stays absent
        Value v = readValue(parts[1]);
        if (v.isNil() || (v.isText() && holdsSeparator(v.asText()))) continue;
        // Charged only once the item is sure to be kept, so skipped items use up none of the
        // budget.
        if (!budget.take()) return;
        out.set(keyOf(parts[0]), std::move(v));
    }
}

// Without several ";" pieces the body is a plain item list. With them, "p:a=1`;q:b=2`;x" gives 1 =
// {a = 1} and 2 = {b = 2}: the names p and q are ignored and x is dropped. A piece without a colon
// still takes its position, as an empty table.
TablePtr readBody(std::string_view body, Budget& budget) {
    auto t = Table::make();
    auto pieces = split(body, ";");
    if (pieces.size() > 1) {
        // a list of nested tables, numbered by position; the last piece is dropped
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
            if (!budget.take()) break;
            const std::string& p = pieces[i];
            auto colon = p.find(':');
            std::string_view inner = colon == std::string::npos
                                         ? std::string_view()
                                         : std::string_view(p).substr(colon + 1);
            t->set(static_cast<double>(i + 1), Value(readBody(inner, budget)));
        }
    } else {
        readItems(body, *t, budget);
    }
    return t;
}

struct Writer {
    std::string* error;
    std::set<const Table*> open;  // tables being written, to refuse a table that holds itself
    std::size_t nodes = 0;

    bool fail(const std::string& message) {
        if (error) *error = message;
        return false;
    }
    bool key(const Table::Key& k, std::string& out) {
        // Counts once per entry or item, tables included, which matches the calls of
        // Budget::take() on reading.
        ++nodes;
        std::string text = Table::keyText(k);
        if (holdsSeparator(text))
            return fail("the key \"" + text + "\" holds one of the characters ~ ; = : `");
        out += text;
        return true;
    }
    bool scalar(const std::string& k, const Value& v, std::string& out) {
        // Only scalars are refused here, because read() drops a scalar entry with an empty key but
        // keeps a table entry with one.
        if (k.empty()) return fail("a value under an empty key cannot be stored");
        switch (v.kind()) {
            case Value::Kind::Boolean:
                out += v.asBool() ? "true" : "false";
                return true;
            case Value::Kind::Number:
                out += numberText(v.asNumber());
                return true;
            case Value::Kind::Text:
                if (holdsSeparator(v.asText()))
                    return fail("the text of \"" + k + "\" holds one of the characters ~ ; = : `");
                out += v.asText();
                return true;
            default:
                return fail("the value of \"" + k + "\" cannot be stored");
        }
    }
    bool items(const Table& t, std::string& out) {
        // `open` holds just the tables on the current path; the erase below lets the same table
        // appear twice side by side.
        if (!open.insert(&t).second) return fail("a table holds itself");
        bool ok = true;
        t.forEach([&](const Table::Key& k, const Value& v) {
            // The callback cannot stop forEach, so after a failure the remaining calls do nothing
            // and the first error message stays.
            if (!ok) return;
            ok = key(k, out);
            if (!ok) return;
            if (auto sub = v.asTable()) {
                out += ':';
                ok = items(*sub, out);
                out += ';';
            } else {
                out += '=';
                ok = scalar(Table::keyText(k), v, out);
                out += '`';
            }
        });
        open.erase(&t);
        return ok;
    }
};

// Compares entries pairwise in the order entries() gives them. Numbers are compared as written,
// since digits beyond the fourteenth are lost in the file and would make equal entries look
// different.
bool sameByForm(const Table& a, const Table& b, std::string* why) {
    auto ea = a.entries();
    auto eb = b.entries();
    if (ea.size() != eb.size()) {
        if (why) *why = "entry count differs";
        return false;
    }
    for (std::size_t i = 0; i < ea.size(); ++i) {
        const auto& [ka, va] = ea[i];
        const auto& [kb, vb] = eb[i];
        // The index tells the number key 1 from the text key "1", whose key texts are alike.
        if (ka.index() != kb.index() || Table::keyText(ka) != Table::keyText(kb)) {
            if (why) *why = "key differs: " + Table::keyText(ka) + " / " + Table::keyText(kb);
            return false;
        }
        if (va.kind() != vb.kind()) {
            if (why) *why = "kind differs under " + Table::keyText(ka);
            return false;
        }
        if (va.isTable()) {
            if (!sameByForm(*va.asTable(), *vb.asTable(), why)) return false;
        } else if (va.isNumber() ? numberText(va.asNumber()) != numberText(vb.asNumber())
                                 : !(va == vb)) {
            if (why) *why = "value differs under " + Table::keyText(ka);
            return false;
        }
    }
    return true;
}

}  // namespace

bool holdsSeparator(std::string_view text) {
    return text.find_first_of(SEPARATORS) != std::string_view::npos;
}

// Rounds to 14 significant digits, so 0.1 + 0.2 is written as "0.3". The longest result is far
// shorter than the buffer.
std::string numberText(double n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14g", n);
    return buf;
}

// The sign is taken off first because std::from_chars accepts no leading "+", and it is put back
// at the end, so "-0x1F" gives -31. A second sign, as in "+-5", makes the text no number.
std::optional<double> readNumber(std::string_view text) {
    std::string_view s = trim(text);
    if (s.empty()) return std::nullopt;
    bool negative = false;
    std::string_view body = s;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    std::optional<double> v;
    if (body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        v = readHex(body.substr(2));
    } else {
        // digits, a point and an exponent only: no "inf", "nan" or hexadecimal fractions
        if (body.empty() || body.front() == '+' || body.front() == '-' ||
            body.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
            return std::nullopt;
        double d = 0;
        auto [end, ec] =
            std::from_chars(body.data(), body.data() + body.size(), d, std::chars_format::general);
        // Refuses a partial parse such as "1.2.3", which stops at the second point, and values out
        // of range such as "1e400".
        if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
        v = d;
    }
    if (!v || !std::isfinite(*v) || std::fabs(*v) > LARGEST) return std::nullopt;
    // numbers too small for 14 exact digits do not survive being written again
    if (*v != 0 && std::fabs(*v) < DBL_MIN) return std::nullopt;
    return negative ? -*v : *v;
}

// The two boolean words must match exactly, while numbers may have blanks around them: " 7 "
// becomes 7, but "true " stays text.
Value readValue(std::string_view text) {
    if (text.empty()) return {};
    if (text == "true") return true;
    if (text == "false") return false;
    if (auto n = readNumber(text)) return *n;
    return Value(text);
}

// An entry with a colon is a table and any other is key=value. Entries that cannot be kept are
// skipped one by one, but an exhausted budget ends the read, and the table returned then holds
// what was read so far.
TablePtr read(std::string_view text, bool* cut, std::size_t maxNodes) {
    auto t = Table::make();
    Budget budget{maxNodes};
    for (const auto& entry : split(text, "~")) {
        if (budget.cut) break;
        auto colon = entry.find(':');
        if (colon != std::string::npos) {
            std::string key = entry.substr(0, colon);  // a table entry's key stays text
            if (holdsSeparator(key)) continue;
            if (!budget.take()) break;
            t->set(key, Value(readBody(std::string_view(entry).substr(colon + 1), budget)));
            continue;
        }
        auto parts = split(entry, "=");
        // an empty key ("==v") could not be written back
        if (parts.empty() || parts[0].empty() || holdsSeparator(parts[0])) continue;
        if (parts.size() < 2) continue;
        Value v = readValue(parts[1]);
        if (v.isNil() || (v.isText() && holdsSeparator(v.asText()))) continue;
        if (!budget.take()) break;
        t->set(keyOf(parts[0]), std::move(v));
    }
    if (cut) *cut = budget.cut;
    return t;
}

// {volume = 1, list = {a = 2}}, in that order, becomes "volume=1~list:a=2`;~". On failure the
// partial text is discarded and `nodes` is left untouched.
std::optional<std::string> write(const Table& t, std::string* error, std::size_t* nodes) {
    Writer w{error, {}};
    std::string out;
    bool ok = true;
    t.forEach([&](const Table::Key& k, const Value& v) {
        if (!ok) return;
        ok = w.key(k, out);
        if (!ok) return;
        if (auto sub = v.asTable()) {
            out += ':';
            ok = w.items(*sub, out);
            out += ";~";
        } else {
            out += '=';
            ok = w.scalar(Table::keyText(k), v, out);
            out += '~';
        }
    });
    if (!ok) return std::nullopt;
    if (nodes) *nodes = w.nodes;
    return out;
}

bool checkRoundTrip(std::string_view input, std::string* why) {
    TablePtr first = read(input);
    std::string err;
    auto text = write(*first, &err);
    if (!text) {
        if (why) *why = "what was read cannot be written: " + err;
        return false;
    }
    // From here on the numbers are already rounded to 14 digits, so a second write has to give the
    // identical text.
    TablePtr second = read(*text);
    if (!sameByForm(*first, *second, why)) return false;
    auto again = write(*second, &err);
    if (!again || *again != *text) {
        if (why) *why = "the text changed when written a second time";
        return false;
    }
    return true;
}

}  // namespace iq::datafile
