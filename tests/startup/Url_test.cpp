// Addresses the game builds: query values can never break out of their field.
#include <gtest/gtest.h>

#include "Boot.hpp"
#include "helpers/util/Url.hpp"
#include "platform/Files.hpp"
#include "platform/SystemInfo.hpp"
#include "support/Harness.hpp"
#include "platform/Settings.hpp"

namespace {

using namespace iq;

// Letters, digits and "-", "_", ".", "~" pass unchanged; every other byte in the table becomes "%"
// and two upper-case hex digits. A space is "%20", not "+", and a "%" is itself encoded, so text
// must be encoded only once.
TEST(Url, PercentEncodingKeepsOnlyUnreservedBytes) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Inkquake", "Inkquake"},
        {"A-Z_a.z~09", "A-Z_a.z~09"},
        {"", ""},
        {"two words", "two%20words"},
        {"a&b=c?d#e/f", "a%26b%3Dc%3Fd%23e%2Ff"},
        {"100%", "100%25"},
        {"line\nbreak", "line%0Abreak"},
        {"+", "%2B"},
        {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},  // UTF-8 bytes one by one
    };
    for (const auto& c : cases) EXPECT_EQ(url::percentEncode(c.in), c.out) << c.in;
}

// Whichever side brings the slash, or neither or both, one remains between them. The end of the
// path is kept as given, and an empty path adds no slash to the site.
TEST(Url, BuildJoinsSiteAndPathWithOneSlash) {
    EXPECT_EQ(url::build("https://example.test", "/p/"), "https://example.test/p/");
    EXPECT_EQ(url::build("https://example.test/", "/p/"), "https://example.test/p/");
    EXPECT_EQ(url::build("https://example.test", "p/"), "https://example.test/p/");
    EXPECT_EQ(url::build("https://example.test/", "p"), "https://example.test/p");
    EXPECT_EQ(url::build("https://example.test", ""), "https://example.test");
    // No site: the game is offline and builds no address at all.
    EXPECT_EQ(url::build("", "/p/", {{"a", "b"}}), "");
}

TEST(Url, FeedbackPageCarriesTheFourEncodedFields) {
    platform::Settings s(R"({"site": "https://maker.test"})", "");
    url::FeedbackInfo info;
    info.gameVersion = "1.1";
    info.platform = "Linux & friends";
    info.platformVersion = "6.1.0-13-amd64#1 SMP?x=1";
    // Left raw, the "&" would start a new field and the "#" would cut off the rest of the query as
    // a fragment.
    EXPECT_EQ(url::feedback(s, info),
              "https://maker.test/mobile-feedback/?game=Inkquake&gameVersion=1.1"
              "&platform=Linux%20%26%20friends"
              "&platformVersion=6.1.0-13-amd64%231%20SMP%3Fx%3D1");
}

// The second text overrides the first key by key: the site comes from it, while fanClubPath, which
// it lacks, still comes from the first.
TEST(Url, PagesFollowTheSettings) {
    platform::Settings s(R"({"site": "https://maker.test", "fanClubPath": "/join/"})",
                         R"({"site": "https://override.test"})");
    EXPECT_EQ(url::fanClub(s), "https://override.test/join/");
    // An empty site turns off both pages, whatever path or fields they would carry.
    platform::Settings offline(R"({"site": ""})", "");
    EXPECT_EQ(url::fanClub(offline), "");
    EXPECT_EQ(url::feedback(offline, {}), "");
}

TEST(Url, FeedbackPageOfARunTellsTheGameAndTheMachine) {
    test::Harness h({.boot = true});
    platform::SystemProfile p;
    p.platformName = "Linux";
    p.platformVersion = "6.1 #1 SMP";
    p.model = "Tab S&9";
    h.engine().system().setProfile(p);
    auto& files = h.engine().files();
    ASSERT_TRUE(platform::Files::writeFileAtomic(files.documentsDir() / "settings.json",
                                                 R"({"site": "https://maker.test"})"));
    // The settings file was written after the engine started, so it must be read again before the
    // address is built.
    h.engine().settings().reload(files);
    App& app = dynamic_cast<GameApplication&>(*h.app()).app();
    // The platform field carries the profile's model, "Tab S&9", not its platformName "Linux". The
    // version comes from platformVersion.
    EXPECT_EQ(url::feedback(app),
              "https://maker.test/mobile-feedback/?game=Inkquake&gameVersion=1.1"
              "&platform=Tab%20S%269&platformVersion=6.1%20%231%20SMP");
}

// Prints only the decimals the number needs: 2 gives "2", not "2.0", and 1.25 keeps both.
TEST(Url, VersionText) {
    EXPECT_EQ(url::versionText(1.1), "1.1");
    EXPECT_EQ(url::versionText(2), "2");
    EXPECT_EQ(url::versionText(1.25), "1.25");
}

}  // namespace
