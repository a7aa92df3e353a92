/*
 * Parses layout text in one pass, collecting faults instead of stopping at the first, and writes
 * layouts back as text. The reader splits off lines, strips comments and sends each line's words
 * to the round or entry handler; both share the current round number and a flag that mutes entries
 * under a bad heading. Checks on whole rounds wait until the text is finished. A self-check ties
 * parser and writer together by parsing, writing and parsing again.
 */
#include "model/LevelFile.hpp"

#include <charconv>

#include "model/LevelNames.hpp"

namespace iq {

namespace {

constexpr std::string_view EMPTY_SLOT = ".";
constexpr std::string_view ROUND_WORD = "round";
// A broken file can hold anything; messages quote at most this much of a word, and stop
// after this many faults.
constexpr std::size_t QUOTE_LIMIT = 40;
constexpr std::size_t ERROR_LIMIT = 20;

// Counting '\r' as a blank lets files with CRLF line ends read the same as those with LF.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The words are views into the line, so they must not outlive the text being parsed. A line of
// blanks gives an empty list.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

std::string quote(std::string_view word) {
    std::string out = "'";
    for (char c : word.substr(0, QUOTE_LIMIT)) {
        unsigned char u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u >= 0x7f) ? '?' : c;
    }
    if (word.size() > QUOTE_LIMIT) out += "...";
    return out + "'";
}

class Reader {
public:
    explicit Reader(std::string_view source) : source_(source) {}

    // Good for one call per Reader: the result is moved out at the end, and the line and round
    // counters are not reset.
    LevelFileResult read(std::string_view text) {
        std::size_t start = 0;
        // The bound includes text.size(), so a text ending in a newline yields one last empty
        // line, which is ignored. After the final line start becomes size + 1 and the loop ends.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            ++lineNo_;
            line(text.substr(start, end - start));
            if (result_.errors.size() >= ERROR_LIMIT) break;
            start = end + 1;
        }
        finish();
        // Rounds read before or after a fault may look complete; dropping them all keeps a caller
        // from using half a file.
        if (!result_.ok()) result_.rounds = {};
        return std::move(result_);
    }

private:
    void fault(const std::string& where, const std::string& what) {
        if (result_.errors.size() < ERROR_LIMIT)
            result_.errors.push_back(std::string(source_) + ": " + where + ": " + what);
    }
    std::string atLine() const { return "line " + std::to_string(lineNo_); }
    std::string atRound(int k) const { return "round " + std::to_string(k); }

    void line(std::string_view text) {
        // The cut comes before splitting, so a '#' inside a word also starts a comment: "Red#x"
        // reads as "Red".
        if (auto hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
        auto w = words(text);
        if (w.empty()) return;
        if (w[0] == ROUND_WORD)
            roundLine(w);
        else
            entryLine(w);
    }

    void roundLine(const std::vector<std::string_view>& w) {
        int k = 0;
        // The whole word must be consumed, so "3x" fails here. A number too large for int is
        // consumed but leaves k at 0, and "-1" parses as -1; the range test below refuses both.
        bool number = w.size() == 2 &&
                      std::from_chars(w[1].data(), w[1].data() + w[1].size(), k).ptr ==
                          w[1].data() + w[1].size();
        if (!number || k < 1 || k > ROUNDS_PER_EPISODE) {
            fault(atLine(), "a round line is 'round' and a number from 1 to 9");
            broken_ = true;
            return;
        }
        // A refused heading leaves round_ as it was, so reading can recover. For headings 1, 3, 2,
        // 3 the first 3 is reported, then 2 and the second 3 are accepted.
        if (k != round_ + 1) {
            fault(atLine(), atRound(k) + " follows " +
                                (round_ == 0 ? std::string("the start of the file")
                                             : atRound(round_)) +
                                " (rounds go 1 to 9 in order, once each)");
            broken_ = true;
            return;
        }
        round_ = k;
        broken_ = false;
    }

    void entryLine(const std::vector<std::string_view>& w) {
        // Entries under a faulty round line belong to no round; that line was reported.
        if (broken_) return;
        if (round_ == 0) {
            fault(atLine(), "an entry before the first round line");
            // Mutes the entries that follow, so a file lacking its first heading gives one fault
            // instead of one per line.
            broken_ = true;
            return;
        }
        RoundLayout& layout = result_.rounds[round_ - 1];
        // Numbered before the entry is added, hence the + 1: with two entries stored, this one is
        // entry 3.
        const std::string where = atRound(round_) + ", entry " +
                                  std::to_string(layout.size() + 1) + " (" + atLine() + ")";
        if (w.size() != ROW_SLOTS) {
            fault(where, std::to_string(w.size()) + " slots, an entry has " +
                             std::to_string(ROW_SLOTS));
            layout.emplace_back();  // keeps the numbering of the entries after it
            return;
        }
        LayoutEntry entry;
        for (int s = 0; s < ROW_SLOTS; ++s) {
            if (w[s] == EMPTY_SLOT) continue;
            if (!isLevelBlockName(w[s])) {
                fault(where, "slot " + std::to_string(s + 1) + " holds " + quote(w[s]) +
                                 ", which is no block name");
                // The slot stays empty and the loop goes on, so one pass reports each bad name in
                // the entry. The entry is still stored, which keeps later numbers right.
                continue;
            }
            entry.slots[s] = std::string(w[s]);
        }
        layout.push_back(std::move(entry));
    }

    void finish() {
        // Counting rounds whose entries were refused would only repeat those faults.
        if (result_.ok()) {
            // Goes up to the last accepted round; rounds after it are covered by the end-of-file
            // check below.
            for (int k = 1; k <= round_; ++k) {
                const RoundLayout& layout = result_.rounds[k - 1];
                if (static_cast<int>(layout.size()) < MIN_ROUND_ENTRIES)
                    fault(atRound(k), std::to_string(layout.size()) +
                                          " entries, a round needs " +
                                          std::to_string(MIN_ROUND_ENTRIES) + " or more");
                bool anyBlock = false;
                for (const auto& e : layout) anyBlock = anyBlock || !e.isEmpty();
                // A round without entries was already reported as too short, so it is not reported
                // a second time here.
                if (!anyBlock && !layout.empty()) fault(atRound(k), "no entry holds a block");
            }
        }
        // Names just the first absent round: a file ending after round 7 gets "no round 8". If
        // reading stopped at the fault limit, fault() drops this message, so unread rounds are not
        // called absent.
        if (round_ < ROUNDS_PER_EPISODE)
            fault("end of file", "no round " + std::to_string(round_ + 1) +
                                     " (a file holds rounds 1 to 9)");
    }

    std::string_view source_;
    LevelFileResult result_;
    int lineNo_ = 0;
    int round_ = 0;
    bool broken_ = false;  // the last round line was faulty: skip its entries
};

}  // namespace

std::string LevelFileResult::message() const {
    std::string out;
    for (const auto& e : errors) {
        if (!out.empty()) out += '\n';
        out += e;
    }
    return out;
}

LevelFileResult parseLevelFile(std::string_view text, std::string_view source) {
    return Reader(source).read(text);
}

// An entry without blocks is written as seven dots, not as a blank line, because the parser skips
// blank lines and the entry would be lost. Names are written unchecked, so reading back depends on
// the layouts holding known names.
std::string formatLevelFile(const std::array<RoundLayout, ROUNDS_PER_EPISODE>& rounds) {
    std::string out;
    for (int k = 1; k <= ROUNDS_PER_EPISODE; ++k) {
        out += std::string(ROUND_WORD) + " " + std::to_string(k) + "\n";
        for (const auto& entry : rounds[k - 1]) {
            for (int s = 0; s < ROW_SLOTS; ++s) {
                if (s > 0) out += ' ';
                out += entry.slots[s].empty() ? std::string(EMPTY_SLOT) : entry.slots[s];
            }
            out += '\n';
        }
    }
    return out;
}

// Refusing the input counts as success, provided the refusal kept its promises. The reason is
// stored just on failure, and why may be null.
bool checkLevelFileReading(std::string_view text, std::string* why) {
    auto fail = [&](const std::string& what) {
        if (why) *why = what;
        return false;
    };
    LevelFileResult first = parseLevelFile(text, "input");
    if (!first.ok()) {
        for (const auto& round : first.rounds)
            if (!round.empty()) return fail("a refused file kept a layout");
        if (first.errors.size() > ERROR_LIMIT) return fail("more faults than the limit");
        return true;
    }
    for (const auto& round : first.rounds) {
        if (static_cast<int>(round.size()) < MIN_ROUND_ENTRIES) return fail("a short round");
        for (const auto& entry : round)
            for (const auto& slot : entry.slots)
                if (!slot.empty() && !isLevelBlockName(slot)) return fail("an unknown name");
    }
    const std::string written = formatLevelFile(first.rounds);
    LevelFileResult second = parseLevelFile(written, "written");
    if (!second.ok()) return fail("what was read does not read back: " + second.message());
    if (second.rounds != first.rounds) return fail("the layouts changed when written");
    // Equal layouts should give equal text, so a second write must match the first byte for byte.
    if (formatLevelFile(second.rounds) != written) return fail("the text changed when written");
    return true;
}

}  // namespace iq
