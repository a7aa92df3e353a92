// The string, table and math helpers and the console messages.
#include <gtest/gtest.h>

#include "AppFixture.hpp"
#include "framework/core/Comm.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Math.hpp"
#include "framework/core/Print.hpp"
#include "framework/core/String.hpp"
#include "framework/core/Table.hpp"

namespace iq {
namespace {

using testing::AppFixture;
using Pieces = std::vector<std::string>;

// An empty piece at the very start or the very end is dropped, while an empty piece between two
// separators is kept. So ";;" cuts into three empty pieces and leaves the middle one, and "~~a~"
// keeps one empty piece before "a".
TEST(String, Split) {
    struct Case {
        const char* text;
        const char* sep;
        Pieces want;
    };
    const Case cases[] = {
        {"a;;b;", ";", {"a", "", "b"}},
        {";a", ";", {"a"}},
        {"", ";", {}},
        {"abc", ";", {"abc"}},
        {"a b  c", " ", {"a", "b", "", "c"}},
        {";;", ";", {""}},
        {"k=v=w", "=", {"k", "v", "w"}},
        {"x`y`", "`", {"x", "y"}},
        {"~~a~", "~", {"", "a"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split(c.text, c.sep), c.want) << c.text;
    EXPECT_EQ(split("one two"), (Pieces{"one", "two"}));  // a space by default
}

TEST(TableExt, SearchCopyInstances) {
    auto t = Table::list({Value("a"), Value(2), Value("a")});
    t->set("k", 5);
    // `search` gives back the key of a match, and of the two "a" values at 1 and 3 it is the first
    // that counts. The key is compared through `keyText` because it may be a number or a text.
    EXPECT_EQ(Table::keyText(*search(*t, Value("a"))), "1");
    EXPECT_EQ(Table::keyText(*search(*t, Value(5))), "k");
    EXPECT_FALSE(search(*t, Value("none")));

    auto a = Table::list({Value(1), Value(2)});
    auto b = Table::list({Value(3)});
    // The lists are joined in the order given and a null entry is skipped, so the one item of `b`
    // lands at 3, right after the two of `a`.
    auto c = copy({a, b, nullptr});
    EXPECT_EQ(c->length(), 3u);
    EXPECT_EQ(c->get(3).asNumber(), 3);
    EXPECT_EQ(a->length(), 2u);  // the given lists stay as they were
    EXPECT_EQ(instances(*t, Value("a")), 2);
}

// Angles are whole degrees within -180 to 180: (-10, -1) lies at about -174.3 and gives -174. Two
// equal points give 0. A distance is rounded up, so the 1.41 between (0, 0) and (1, 1) becomes 2.
TEST(MathExt, AngleAndDistance) {
    EXPECT_EQ(angle(0, 0, 0, 10), 90);
    EXPECT_EQ(angle(0, 0, -10, -1), -174);
    EXPECT_EQ(angle(0, 0, -10, 0), 180);
    EXPECT_EQ(angle(5, 5, 5, 5), 0);
    EXPECT_EQ(distance(0, 0, 3, 4), 5);
    EXPECT_EQ(distance(0, 0, 1, 1), 2);
}

TEST(Comm, WrapAt55) {
    const std::string s55(55, 'x');
    EXPECT_EQ(Comm::wrap(s55), (Pieces{s55}));
    // 27 + 1 + 28 makes 56 characters, one past the limit, so the text breaks at its space. Once a
    // text is wrapped its words carry a space behind them, even the last one; a text that fits
    // comes back unchanged.
    const std::string s56 = std::string(27, 'a') + " " + std::string(28, 'b');
    EXPECT_EQ(Comm::wrap(s56), (Pieces{std::string(27, 'a') + " ", std::string(28, 'b') + " "}));
    // a first word longer than a line gives an empty line before it
    const std::string longWord(60, 'w');
    EXPECT_EQ(Comm::wrap(longWord + " end"), (Pieces{"", longWord + " ", "end "}));
    EXPECT_EQ(Comm::alertText("hi"), "\n\t # hi");
}

TEST(Comm, BannerPadding) {
    auto messageLine = [](const std::string& m) {
        std::string text = Comm::bannerText(m);
        auto lines = split(text, "\n");
        return lines.at(2);
    };
    // The box has 57 columns between its two "#". A message of 53 leaves four spaces, two on
    // either side; one of 54 leaves three, and the odd one goes to the right.
    EXPECT_EQ(messageLine(std::string(53, 'm')), "\t #  " + std::string(53, 'm') + "  #");
    EXPECT_EQ(messageLine(std::string(54, 'm')), "\t # " + std::string(54, 'm') + "  #");
    // after the tab and a space every line of the box is 59 wide; the border lines carry
    // one more space at their end
    const std::string longText =
        "a message of many short words that needs more than one line of the box to show";
    for (const auto& m : {std::string("Failure in looping method"), longText}) {
        for (const auto& line : split(Comm::bannerText(m), "\n")) {
            // Index 2 is the first "#" after the tab and the space. A message row has a space
            // behind it, a border row another "#" or a space at its end. 61 is the tab, the space
            // and the 59 of the box; the border's last space makes 62.
            const bool border = line.find("# ") != 2 || line.back() == ' ';
            EXPECT_EQ(line.size(), border ? 62u : 61u) << '"' << line << '"';
        }
    }
}

TEST(Comm, PrintsOnlyInTheSimulatorUnlessVerboseIsFalse) {
    {
        // `false` builds the fixture as a device, where neither call may reach the console.
        // Without an argument it is the simulator.
        AppFixture device(false);
        device.app->comm().alert("hidden");
        device.app->comm().banner();
        EXPECT_TRUE(device.console.empty());
    }
    AppFixture sim;
    // Without a message, `banner` prints the single closing line and no box.
    sim.app->comm().banner();
    EXPECT_EQ(sim.consoleText(),
              "\n\t ####################### End Message ####################### ");
    // Emptied so that the checks below see just what the later calls print.
    sim.console.clear();
    sim.app->globals().set("VERBOSE", false);
    sim.app->comm().alert("quiet");
    EXPECT_TRUE(sim.console.empty());
    sim.app->globals().set("VERBOSE", 0);  // only false silences
    sim.app->comm().alert("loud");
    EXPECT_EQ(sim.consoleText(), "\n\t # loud");
}

TEST(Print, DescribesWhatItIsGiven) {
    AppFixture f;
    Print& print = f.app->print();
    EXPECT_TRUE(f.app->constants().get("cachedprint").isObject());
    // A lone table prints a heading and then its keys, which makes two console entries. Several
    // values share one entry, parted by tabs, and a lone `false` prints its label with nothing
    // behind it.
    print({Value(Table::record({{"a", Value(1)}}))});
    print({Value(1), Value("two")});
    print({Value(false)});
    print({Value(3)});
    bool listed = false;
    // The text "fonts" is a command: it calls the lister set here and adds nothing to the console,
    // as the list of entries below shows.
    print.setFontLister([&] { listed = true; });
    print({Value("fonts")});
    EXPECT_TRUE(listed);
    EXPECT_EQ(f.console,
              (Pieces{"\nOutput Table Data:\n", "\tKey: a\tValue: 1", "\nOutput mutiple: \t1\ttwo",
                      "\nOutput boolean :: \t", "\nOutput number :: \t3"}));
    AppFixture device(false);
    device.app->print()({Value("x")});
    EXPECT_TRUE(device.console.empty());
}

}  // namespace
}  // namespace iq
