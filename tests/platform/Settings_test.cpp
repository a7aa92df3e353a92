// Settings: the documents file overrides the resource file key by key; missing or broken
// files give the defaults.
#include "platform/Settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Files.hpp"

namespace fs = std::filesystem;
using iq::platform::BaseDir;
using iq::platform::Files;
using iq::platform::Settings;

namespace {

// Most tests below load this text as the base and compare against its exact values, so a change
// here breaks their expectations. It mixes texts, a number and nested objects on purpose, and one
// leaderboard name contains a space.
const char* BASE = R"({
  "site": "https://base.example",
  "analytics": {"keyPad": "PADKEY", "keyOther": "OTHERKEY"},
  "gameNetwork": {"appId": "1", "leaderboards": {"openfeint": {"Episode1": "11", "Dod E": "16"}}},
  "http": {"maxBytes": 1000}
})";

// At each level the override names one member and leaves out a sibling. A merge that swapped whole
// objects would still deliver the new values but lose keyPad, appId and Episode1, which the checks
// on the untouched keys would catch.
TEST(Settings, OverrideReplacesOnlyTheKeysItNames) {
    Settings s(BASE, R"({
      "analytics": {"keyOther": "LOCALKEY"},
      "gameNetwork": {"leaderboards": {"openfeint": {"Dod E": "99"}}},
      "http": {"maxBytes": 5}
    })");
    EXPECT_EQ(s.text("site"), "https://base.example");
    EXPECT_EQ(s.text("analytics.keyPad"), "PADKEY");
    EXPECT_EQ(s.text("analytics.keyOther"), "LOCALKEY");
    EXPECT_EQ(s.text("gameNetwork.appId"), "1");
    EXPECT_EQ(s.text("gameNetwork.leaderboards.openfeint.Episode1"), "11");
    // Only the dots divide a path, so the space stays part of the last name.
    EXPECT_EQ(s.text("gameNetwork.leaderboards.openfeint.Dod E"), "99");
    EXPECT_EQ(s.number("http.maxBytes"), 5);
    // File order is kept for lists of ids.
    EXPECT_EQ(s.keys("gameNetwork.leaderboards.openfeint"),
              (std::vector<std::string>{"Episode1", "Dod E"}));
}

// Members are merged only where both sides hold an object. Here analytics is an object in the base
// and a text in the override, so the text wins and keyPad disappears with the object. An empty
// site also counts as a given value: it replaces the base address and turns online() off.
TEST(Settings, AnOverrideOfAnotherTypeReplacesTheWholeValue) {
    Settings s(BASE, R"({"analytics": "off", "site": ""})");
    EXPECT_EQ(s.text("analytics"), "off");
    EXPECT_FALSE(s.has("analytics.keyPad"));
    EXPECT_FALSE(s.online());
}

TEST(Settings, MissingKeysAndWrongTypesGiveTheFallback) {
    Settings s(BASE, "");
    EXPECT_EQ(s.text("nothing.here", "dflt"), "dflt");
    EXPECT_EQ(s.text("http.maxBytes", "dflt"), "dflt");  // a number, not a text
    // No conversion is tried: site exists but holds a text, so number() answers with the fallback
    // 7.
    EXPECT_EQ(s.number("site", 7), 7);
    EXPECT_TRUE(s.flag("missing", true));
    EXPECT_EQ(s.text("site.deeper", "x"), "x");  // a text has no members
    EXPECT_TRUE(s.keys("site").empty());
}

TEST(Settings, BrokenOrMissingTextsCountAsEmpty) {
    struct Case {
        const char* base;
        const char* over;
        const char* site;
    };
    // The rows are: nothing at all, a base that does not parse, a base that parses but is an
    // array, an override that does not parse, and an override that is a bare number. Valid JSON is
    // not enough, since the top level has to be an object. One bad side leaves the other in use.
    const Case cases[] = {
        {"", "", ""},
        {"{not json", "", ""},
        {"[1,2]", R"({"site": "https://over.example"})", "https://over.example"},
        {BASE, "{broken", "https://base.example"},
        {BASE, "42", "https://base.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " | " + c.over);
        Settings s(c.base, c.over);
        EXPECT_EQ(s.site(), c.site);
        EXPECT_EQ(s.online(), std::string(c.site) != "");
    }
}

// A value nested `depth` arrays and objects deep, under "deep".
std::string nested(int depth, bool objects) {
    // Each level opens with text that its closer must match, so the result is well-formed at any
    // depth and only the depth can get it refused.
    std::string open = objects ? R"({"k":)" : "[", close = objects ? "}" : "]";
    std::string inner;
    // An object level takes six characters, five to open and one to close; an array level takes
    // two. Reserving for the larger kind avoids regrowing the string over 100000 levels or more.
    inner.reserve(static_cast<std::size_t>(depth) * 6 + 2);
    for (int i = 0; i < depth; ++i) inner += open;
    inner += "1";
    for (int i = 0; i < depth; ++i) inner += close;
    return R"({"site": "https://over.example", "deep": )" + inner + "}";
}

TEST(Settings, DeeplyNestedFilesAreIgnoredWithoutHarm) {
    struct Case {
        int depth;
        bool objects;
        bool kept;
    };
    // The limit counts the outer object as one level: MAX_DEPTH - 1 nested levels plus that object
    // make exactly MAX_DEPTH and are kept, while one more is refused. A refused text is dropped
    // whole, so its site, which is not deep at all, is lost too.
    const Case cases[] = {
        {Settings::MAX_DEPTH - 1, false, true},  // with the outer object: at the limit
        {Settings::MAX_DEPTH - 1, true, true},
        {Settings::MAX_DEPTH, false, false},
        {200000, false, false},  // overflowed the stack of the merge
        {100000, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + (c.objects ? " objects" : " arrays"));
        const std::string text = nested(c.depth, c.objects);
        Settings over(BASE, text);
        EXPECT_EQ(over.site(), c.kept ? "https://over.example" : "https://base.example");
        EXPECT_EQ(over.text("analytics.keyPad"), "PADKEY");
        // The same text now serves as the base, because the depth limit must hold on both sides
        // and not just for the override.
        Settings base(text, "");
        EXPECT_EQ(base.has("deep"), c.kept);
    }
    // brackets inside strings do not count
    Settings s(BASE, R"({"site": "[[[[{{{{\"]]]]", "x": {"y": 1}})");
    // The escaped quote does not end the string, so the closing brackets after it are still text.
    // The value comes back with a plain quote in its place.
    EXPECT_EQ(s.site(), "[[[[{{{{\"]]]]");
}

// A 1 MB settings.json of 92 000 keys took minutes to start: every key was looked up in the
// object built so far, and again in the base when merged.
TEST(Settings, AFileOfManyKeysLoadsAndMergesWhole) {
    const int n = 92000;
    auto key = [](int i) {  // base 36: four letters at most, so that 92 000 keys fit in 1 MB
        std::string k;
        // The loop body runs before the test, so 0 gives "0" and not an empty name. Further on, 35
        // gives "z" and 36 gives "10".
        do {
            k.insert(k.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[i % 36]);
            i /= 36;
        } while (i > 0);
        return k;
    };
    std::string base = R"({"site": "https://base.example", "ids": {)";
    std::string over = R"({"ids": {)";
    for (int i = 0; i < n; ++i) {
        const std::string k = "\"" + key(i) + "\":";
        base += (i ? "," : "") + k + "1";
        // Index 0 is even, so it is the first entry of both lists, and the same test for i leaves
        // out the leading comma in each.
        if (i % 2 == 0) over += (i ? "," : "") + k + "2";  // every other key overridden
    }
    // These entries can start with a comma because the loop above has already put entries into the
    // list.
    for (int i = 0; i < 10; ++i) over += ",\"new" + std::to_string(i) + "\":3";  // and new ones
    base += "}}";
    over += R"(}, "site": "https://over.example"})";
    // A larger base could never come from a settings file, since files over the cap are ignored.
    ASSERT_LE(base.size(), Settings::MAX_BYTES);
    Settings s(base, over);
    EXPECT_EQ(s.site(), "https://over.example");
    EXPECT_EQ(s.number("ids." + key(0)), 2);
    EXPECT_EQ(s.number("ids." + key(1)), 1);
    // n - 2 is 91998, even and so overridden; n - 1 is 91999, odd, and keeps the base's 1.
    EXPECT_EQ(s.number("ids." + key(n - 2)), 2);
    EXPECT_EQ(s.number("ids." + key(n - 1)), 1);
    EXPECT_EQ(s.number("ids.new9"), 3);
    const auto keys = s.keys("ids");
    // The 46000 overridden keys land on entries that already exist and add none, so only the ten
    // new names raise the count, to 92010.
    ASSERT_EQ(keys.size(), static_cast<std::size_t>(n + 10));
    EXPECT_EQ(keys[n - 1], key(n - 1));  // the base's order, then the new keys in theirs
    EXPECT_EQ(keys[n], "new0");
    // A key written twice keeps its first place and its last value, as JSON readers do.
    Settings twice(R"({"a": 1, "b": 2, "a": 3})", "");
    EXPECT_EQ(twice.keys(""), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(twice.number("a"), 3);
}

TEST(Settings, AnOversizedOrUnreadableFileIsIgnored) {
    const fs::path root = fs::temp_directory_path() / "iq_settings_oversized";
    fs::remove_all(root);
    fs::create_directories(root / "res");
    Files files(root / "res", root / "docs");
    std::ofstream(root / "res" / "settings.json") << BASE;
    // just over the cap, and a folder in the file's place
    {
        // The inner scope closes the stream, so the buffered text is on disk before the file is
        // resized.
        std::ofstream big(root / "docs" / "settings.json");
        big << R"({"site": "https://over.example", "pad": ")";
    }
    // Growing the file this way pads it with zero bytes to one byte past the cap. The call throws
    // if the file is not there, so a failed write above cannot pass unnoticed.
    fs::resize_file(root / "docs" / "settings.json", Settings::MAX_BYTES + 1);
    Settings s(files);
    EXPECT_EQ(s.site(), "https://base.example");
    fs::remove(root / "docs" / "settings.json");
    fs::create_directories(root / "docs" / "settings.json");
    // Reloading the same object must cope with a path that exists but cannot be read as a file,
    // and still take the base from the resource folder.
    s.reload(files);
    EXPECT_EQ(s.site(), "https://base.example");
    fs::remove_all(root);
}

TEST(Settings, ReadsResourceThenDocumentsFile) {
    const fs::path root = fs::temp_directory_path() / "iq_settings_files";
    fs::remove_all(root);
    fs::create_directories(root / "res");
    Files files(root / "res", root / "docs");

    Settings none(files);  // neither file present
    EXPECT_FALSE(none.online());
    EXPECT_EQ(none.text("analytics.keyPad", "x"), "x");

    std::ofstream(root / "res" / "settings.json") << BASE;
    ASSERT_TRUE(
        files.writeText("settings.json", R"({"site": "http://127.0.0.1:1"})", BaseDir::Documents));
    Settings s(files);
    EXPECT_EQ(s.site(), "http://127.0.0.1:1");
    EXPECT_EQ(s.text("analytics.keyPad"), "PADKEY");

    // With the override gone, a reload has to forget its values: if it merged into what was loaded
    // before, the local address would remain.
    files.remove("settings.json", BaseDir::Documents);
    s.reload(files);
    EXPECT_EQ(s.site(), "https://base.example");
    fs::remove_all(root);
}

TEST(Settings, ShippedFileHasTheKeysTheGameReads) {
    const fs::path root = fs::temp_directory_path() / "iq_settings_shipped";
    // IQ_SOURCE_DIR must be a string literal, as it is joined to "/assets" at compile time.
    Files files(IQ_SOURCE_DIR "/assets", root);
    Settings s(files);
    for (const char* key : {"site",
                            "productSite",
                            "store.appIdPad",
                            "store.appIdPhone",
                            "store.reviewPage",
                            "store.storePage",
                            "store.giftPage",
                            "social.appId",
                            "social.appIdHD",
                            "social.facebookPage",
                            "social.twitterPage",
                            "analytics.keyPad",
                            "analytics.keyPhone",
                            "analytics.keyAmazon",
                            "analytics.keyNook",
                            "analytics.keyOther",
                            "gameNetwork.productKey",
                            "gameNetwork.secret",
                            "gameNetwork.displayName",
                            "gameNetwork.appId"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(s.has(key));
    }
    for (const char* service : {"gamecenter", "gamecenterHD", "openfeint"}) {
        SCOPED_TRACE(service);
        // Each service carries its own full list of ids, so a leaderboard or achievement added to
        // the game needs an entry under all three, and a new count here.
        EXPECT_EQ(s.keys(std::string("gameNetwork.leaderboards.") + service).size(), 6u);
        EXPECT_EQ(s.keys(std::string("gameNetwork.achievements.") + service).size(), 14u);
    }
    // Analytics keys are 20 upper-case letters and digits.
    for (const char* key : {"analytics.keyPad", "analytics.keyOther"}) {
        std::string v = s.text(key);
        // The length check matters for a missing key too, because all_of is true for an empty
        // text.
        EXPECT_EQ(v.size(), 20u);
        EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        }));
    }
    fs::remove_all(root);
}

}  // namespace
