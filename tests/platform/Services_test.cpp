// The local social network, analytics and game network: answers come at a later update,
// what they record lands in the documents folder, and no key, id or token is written.
#include "platform/Services.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/Files.hpp"
#include "platform/Native.hpp"
#include "platform/Settings.hpp"
#include "support/FakeServices.hpp"
#include "support/Harness.hpp"

namespace fs = std::filesystem;
using namespace iq::platform;
using iq::test::FakeAnalytics;
using iq::test::FakeGameNetwork;
using iq::test::FakeSocialNetwork;

namespace {

// Runs the local services against a documents folder of their own and checks both what their
// callbacks hear and what is left on disk. The usual path is a call, a check that nothing was
// heard yet, then update(), which delivers the waiting answers in the order of the calls; scores
// and log lines can be read back without an update. Services built in turn on the fixture's files_
// stand for successive runs of the game. The last tests put fakes into the Services holder and
// then run the local services inside a whole engine.
class LocalServices : public ::testing::Test {
protected:
    // The folder carries the test's name, so tests of this fixture don't meet in one place, and it
    // is cleared first because a run that was cut off may have left files behind.
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                (std::string("iq_services_") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        files_ = std::make_unique<Files>(root_ / "res", root_ / "docs");
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string doc(const char* name) const {
        return files_->readText(name, BaseDir::Documents).value_or("");
    }
    // With exceptions turned off, missing or broken text gives a discarded value instead of a
    // throw from the parser.
    nlohmann::json docJson(const char* name) const {
        return nlohmann::json::parse(doc(name), nullptr, false);
    }

    fs::path root_;
    std::unique_ptr<Files> files_;
};

// --- social network -----------------------------------------------------------------------

TEST_F(LocalServices, SocialLoginOutcomesArriveAtTheNextUpdate) {
    struct Case {
        LoginOutcome outcome;
        bool loggedIn;
        const char* recorded;
    };
    // The successful login comes first, so the later cases also show that a refused one puts
    // loggedIn in the file back to false: the three services write to one file.
    const Case cases[] = {
        {LoginOutcome::LoggedIn, true, "login"},
        {LoginOutcome::Cancelled, false, "loginCancelled"},
        {LoginOutcome::Failed, false, "loginFailed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recorded);
        LocalSocialNetwork social(*files_);
        social.setNextLoginOutcome(c.outcome);
        std::vector<SocialEvent> heard;
        social.login("123456789", {"user_likes", "publish_stream"},
                     [&](const SocialEvent& e) { heard.push_back(e); });
        EXPECT_TRUE(heard.empty()) << "answered inside the call";
        social.update();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].type, SocialEvent::Type::Session);
        EXPECT_EQ(heard[0].outcome, c.outcome);
        EXPECT_EQ(social.loggedIn(), c.loggedIn);
        auto j = docJson(LocalSocialNetwork::FILE_NAME);
        EXPECT_EQ(j["lastOutcome"], c.recorded);
        EXPECT_EQ(j["loggedIn"], c.loggedIn);
        EXPECT_EQ(doc(LocalSocialNetwork::FILE_NAME).find("123456789"), std::string::npos);
    }
}

TEST_F(LocalServices, SocialPostsAreRecordedOnlyWhenLoggedIn) {
    LocalSocialNetwork social(*files_);
    std::vector<SocialEvent> heard;
    // The callback given to login is kept: it also hears the answers to later requests and to the
    // logout.
    social.login("app", {"publish_stream"}, [&](const SocialEvent& e) { heard.push_back(e); });
    const SocialParams post{{"name", "Rank 3"}, {"link", "https://example.org"}};

    // Sent before the login has answered: answers keep their order, so the login lands
    // first and the post goes through.
    social.request("me/feed", "POST", post);
    social.update();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].outcome, LoginOutcome::LoggedIn);
    EXPECT_EQ(heard[1].type, SocialEvent::Type::Request);
    EXPECT_FALSE(heard[1].isError) << "the login ran first, in order";

    // Both calls wait for the same update. The logout is handled first, so the request finds no
    // session and comes back as an error, bringing the events heard from two to four.
    social.logout();
    social.request("me/feed", "POST", post);
    social.update();
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[2].outcome, LoginOutcome::LoggedOut);
    EXPECT_TRUE(heard[3].isError);

    auto j = docJson(LocalSocialNetwork::FILE_NAME);
    // Two requests were sent but one is stored, the one that went through; the size is asserted
    // before posts[0] is read.
    ASSERT_EQ(j["posts"].size(), 1u);
    EXPECT_EQ(j["posts"][0]["path"], "me/feed");
    EXPECT_EQ(j["posts"][0]["method"], "POST");
    EXPECT_EQ(j["posts"][0]["params"]["name"], "Rank 3");
    EXPECT_FALSE(j["loggedIn"]);
}

TEST_F(LocalServices, EveryRunStartsLoggedOut) {
    {
        // This service goes away without a logout, so the file it leaves still records the login.
        // The null callback is allowed: the login takes effect all the same.
        LocalSocialNetwork social(*files_);
        social.login("app", {}, nullptr);
        social.update();
        EXPECT_TRUE(social.loggedIn());
    }
    LocalSocialNetwork again(*files_);
    EXPECT_FALSE(again.loggedIn());
}

// --- analytics ----------------------------------------------------------------------------

TEST_F(LocalServices, AnalyticsKeepsTheLastLinesAndNeverTheKey) {
    // The log takes its times from this variable through the lambda, so the stamps are exact: now
    // = 300 gives a line starting with 300.
    double now = 0;
    LocalAnalytics a(
        *files_, [&] { return now; }, 5);
    a.logEvent("before start");
    EXPECT_FALSE(files_->exists(LocalAnalytics::FILE_NAME, BaseDir::Documents));
    a.start("SECRETKEY00000000001");
    // Starting writes a session line, then come six episodes and the event with a line break
    // below: eight lines against a cap of 5, so the session line and episodes 1 and 2 drop out at
    // the front.
    for (int i = 1; i <= 6; ++i) {
        now = i * 100;
        a.logEvent("Scene: Game, Event: Replaying Episode, Episode: " + std::to_string(i));
    }
    // The break becomes a space, so one event stays one line of the capped log; now has not moved,
    // so the stamp is 600 again.
    a.logEvent("two\nlines");
    const std::string log = doc(LocalAnalytics::FILE_NAME);
    EXPECT_EQ(log.find("SECRETKEY"), std::string::npos);
    EXPECT_EQ(log.find("before start"), std::string::npos);
    EXPECT_EQ(log,
              "300 event Scene: Game, Event: Replaying Episode, Episode: 3\n"
              "400 event Scene: Game, Event: Replaying Episode, Episode: 4\n"
              "500 event Scene: Game, Event: Replaying Episode, Episode: 5\n"
              "600 event Scene: Game, Event: Replaying Episode, Episode: 6\n"
              "600 event two lines\n");

    // A later run goes on from the saved lines, still capped.
    LocalAnalytics next(
        *files_, [] { return 0.0; }, 5);
    // Five saved lines and the new session line make six, so the oldest, episode 3, goes.
    next.start("SECRETKEY00000000001");
    const std::string log2 = doc(LocalAnalytics::FILE_NAME);
    EXPECT_EQ(std::count(log2.begin(), log2.end(), '\n'), 5);
    EXPECT_NE(log2.find("0 session start\n"), std::string::npos);
    EXPECT_EQ(log2.find("Episode: 3"), std::string::npos);
}

// --- game network -------------------------------------------------------------------------

const char* NETWORK_SETTINGS = R"({"gameNetwork": {
  "leaderboards": {"openfeint": {"Episode2": "LB-2", "Dod E": "LB-0"}},
  "achievements": {"openfeint": {"Block Star": "AC-1", "Episode 1 Complete": "AC-2"}}}})";

TEST_F(LocalServices, GameNetworkKeepsBestScoresAndShowsTitlesNotIds) {
    // The settings map title to id under the provider's name, while scores arrive by id, so the
    // title has to be looked up backwards: LB-2 is shown as Episode2.
    Settings settings(NETWORK_SETTINGS, "");
    std::vector<std::pair<std::string, std::vector<std::string>>> shown;
    LocalGameNetwork net(*files_, &settings, [&](const std::string& t, std::vector<std::string> l) {
        shown.emplace_back(t, std::move(l));
    });
    std::vector<bool> signedIn;
    net.init("openfeint", {"KEY", "SECRET", "Inkquake", "42"},
             [&](bool s) { signedIn.push_back(s); });
    EXPECT_TRUE(signedIn.empty());
    net.update();
    EXPECT_EQ(signedIn, std::vector<bool>{true});

    net.submitScore("LB-2", 83000, "83000 Points");
    net.submitScore("LB-2", 1000, "1000 Points");  // lower: the best stays
    net.submitScore("LB-0", 5, "");
    net.unlockAchievement("AC-1", 100, true);
    net.unlockAchievement("AC-2", 50, false);
    net.unlockAchievement("AC-2", 20, false);  // never goes back
    // An id without a title in the settings is accepted but gets no line in the panel checked
    // below.
    net.unlockAchievement("UNKNOWN", 100, false);
    EXPECT_EQ(net.bestScore("LB-2"), 83000);
    EXPECT_EQ(net.bestScore("none"), -1);
    EXPECT_EQ(net.achievementPercent("AC-2"), 50);

    net.show("leaderboards");
    net.show("achievements");
    EXPECT_TRUE(shown.empty());
    net.update();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, "Leaderboards");
    EXPECT_EQ(shown[0].second, (std::vector<std::string>{"Episode2: 83000", "Dod E: 5"}));
    EXPECT_EQ(shown[1].first, "Achievements");
    // A finished achievement shows its title alone; AC-2 stands at 50 and gets the percentage.
    EXPECT_EQ(shown[1].second, (std::vector<std::string>{"Block Star", "Episode 1 Complete 50%"}));

    const std::string stored = doc(LocalGameNetwork::FILE_NAME);
    for (const char* secret : {"KEY", "SECRET"}) EXPECT_EQ(stored.find(secret), std::string::npos);
}

TEST_F(LocalServices, ThePanelsAreWordedAsTheGameWordsThem) {
    // The game hands in its language table, its names of the titles and its numbers.
    auto wording = std::make_shared<Wording>();
    // The three functions mark their output differently, so the panel text tells which one a word
    // went through. The 50 of AC-2 comes out as #, and the percent sign is added outside the
    // function.
    wording->text = [](const std::string& key) { return "[" + key + "]"; };
    wording->title = [](const std::string& title) { return "<" + title + ">"; };
    wording->number = [](double n) { return n == 83000 ? std::string("83,000") : std::string("#"); };
    Settings settings(NETWORK_SETTINGS, "");
    std::vector<std::pair<std::string, std::vector<std::string>>> shown;
    auto panel = [&](const std::string& t, std::vector<std::string> l) {
        shown.emplace_back(t, std::move(l));
    };
    LocalGameNetwork net(*files_, &settings, panel, wording);
    // An empty name asks for scores and achievements in one panel. Before anything is recorded the
    // panel still opens, with a single line saying so.
    net.show("");
    net.update();
    net.submitScore("LB-2", 83000, "83000 Points");
    net.unlockAchievement("AC-2", 50, false);
    net.show("");
    net.update();
    LocalStorePage store(nullptr, panel, wording);
    // The store page answers false and shows its panel within the call: no update follows, yet it
    // is the third entry of shown.
    EXPECT_FALSE(store.openRatingPage(""));

    struct Case {
        const char* title;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"[High Scores]", {"[Nothing yet]"}},
        {"[High Scores]", {"<Episode2>: 83,000", "<Episode 1 Complete> #%"}},
        {"[Store]", {"[Page not available offline]"}},
    };
    ASSERT_EQ(shown.size(), std::size(cases));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].first, cases[i].title) << i;
        EXPECT_EQ(shown[i].second, cases[i].lines) << i;
    }
}

TEST_F(LocalServices, GameNetworkStartsAfreshFromABrokenFile) {
    ASSERT_TRUE(files_->writeText(LocalGameNetwork::FILE_NAME, "{broken", BaseDir::Documents));
    // Null settings and a null presenter are allowed; scores are then still kept by id.
    LocalGameNetwork net(*files_, nullptr, nullptr);
    EXPECT_EQ(net.bestScore("LB-2"), -1);
    net.submitScore("LB-2", 10, "");
    EXPECT_EQ(net.bestScore("LB-2"), 10);
    net.show("");  // no presenter, no titles: nothing breaks
    net.update();
}

// --- the files they keep ------------------------------------------------------------------

// A file that is there but over the limits of the game's JSON files is moved aside, as
// data.txt is, and the service goes on with a fresh file; writing the old one back (which
// recursed as deep as it nested) never happens.
TEST_F(LocalServices, KeptFilesOverTheLimitsAreMovedAsideAndPlayGoesOn) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* what;
        std::string text;
    };
    // The second case counts exactly: the outer object and 64 arrays make 65 levels, one past a
    // limit of 64. In the third, 1100000 characters exceed 1 MB whether that is read as 1000000 or
    // 1048576 bytes. The fourth is valid JSON, but its top is an array.
    const Case cases[] = {
        {"nested far too deep", R"({"x": )" + deep + "}"},
        {"one level too deep", R"({"a": )" + std::string(64, '[') + std::string(64, ']') + "}"},
        {"larger than 1 MB", R"({"posts": ")" + std::string(1100000, 'x') + R"("})"},
        {"no object", "[1, 2]"},
        {"no JSON", "{broken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so an .unreadable file found at the end was made by this case and
        // not by the one before.
        fs::remove_all(root_ / "docs");
        fs::create_directories(root_ / "docs");
        for (const char* name : {LocalGameNetwork::FILE_NAME, LocalSocialNetwork::FILE_NAME})
            ASSERT_TRUE(files_->writeText(name, c.text, BaseDir::Documents));

        LocalGameNetwork net(*files_, nullptr, nullptr);
        net.submitScore("LB-1", 4200, "4200 Points");  // at an episode's end
        EXPECT_EQ(net.bestScore("LB-1"), 4200);
        // No update was called: the score is on disk as soon as submitScore returns.
        EXPECT_EQ(docJson(LocalGameNetwork::FILE_NAME)["leaderboards"]["LB-1"]["best"], 4200);

        LocalSocialNetwork social(*files_);
        social.login("app", {"publish_stream"}, nullptr);  // the options' Log in
        social.update();
        EXPECT_EQ(docJson(LocalSocialNetwork::FILE_NAME)["lastOutcome"], "login");

        for (const char* name : {LocalGameNetwork::FILE_NAME, LocalSocialNetwork::FILE_NAME}) {
            const fs::path aside = root_ / "docs" / (std::string(name) + ".unreadable");
            ASSERT_TRUE(fs::exists(aside)) << name;
            // The old bytes must survive unchanged under the new name.
            EXPECT_EQ(Files::readFile(aside), c.text) << name;
        }
    }
}

TEST_F(LocalServices, TemporariesOfKilledSavesAreSweptAtTheStart) {
    const char* names[] = {LocalGameNetwork::FILE_NAME, LocalSocialNetwork::FILE_NAME,
                           LocalAnalytics::FILE_NAME};
    for (const char* name : names)
        ASSERT_TRUE(files_->writeText("." + std::string(name) + ".Ab12Cd", "half", BaseDir::Documents));
    ASSERT_TRUE(files_->writeText(".other.txt.Ab12Cd", "not ours", BaseDir::Documents));
    // Building the services is enough to sweep: nothing is logged in, started or submitted here.
    // The sweep goes by the services' own file names, so .other.txt with the same ending stays.
    LocalGameNetwork net(*files_, nullptr, nullptr);
    LocalSocialNetwork social(*files_);
    LocalAnalytics analytics(*files_, nullptr, 10);
    for (const char* name : names)
        EXPECT_FALSE(fs::exists(root_ / "docs" / ("." + std::string(name) + ".Ab12Cd"))) << name;
    EXPECT_TRUE(fs::exists(root_ / "docs" / ".other.txt.Ab12Cd"));
}

// --- the services holder and the fakes ----------------------------------------------------

TEST(ServicesHolder, FakesTakeThePlaceOfTheLocalServicesAndAnswerOnUpdate) {
    auto social = std::make_unique<FakeSocialNetwork>();
    auto analytics = std::make_unique<FakeAnalytics>();
    auto network = std::make_unique<FakeGameNetwork>();
    // Taken before the moves empty the unique_ptrs. Services owns the fakes from then on, and
    // these pointers stay good only as long as it holds them.
    FakeSocialNetwork* s = social.get();
    FakeAnalytics* a = analytics.get();
    FakeGameNetwork* g = network.get();
    Services services(std::move(social), std::move(analytics), std::move(network));
    services.setSocial(nullptr);  // ignored: a service is never missing
    EXPECT_EQ(&services.social(), s);

    std::vector<SocialEvent> heard;
    services.social().login("app", {"user_likes", "publish_stream"},
                            [&](const SocialEvent& e) { heard.push_back(e); });
    services.social().request("me/feed", "POST", {{"name", "x"}});
    bool signedIn = false;
    services.gameNetwork().init("openfeint", {}, [&](bool v) { signedIn = v; });
    services.analytics().logEvent("dropped");
    services.analytics().start("KEY");
    services.analytics().logEvent("kept");
    services.gameNetwork().submitScore("LB", 83000, "83000 Points");

    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(signedIn);
    // The social answers and the sign-in both arrive through this one call; neither service is
    // updated by hand.
    services.update();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].outcome, LoginOutcome::LoggedIn);
    EXPECT_EQ(heard[1].type, SocialEvent::Type::Request);
    EXPECT_TRUE(s->loggedIn());
    EXPECT_TRUE(signedIn);
    EXPECT_EQ(s->count("login"), 1);
    EXPECT_EQ(s->calls()[0].permissions,
              (std::vector<std::string>{"user_likes", "publish_stream"}));
    EXPECT_EQ(s->calls()[1].path, "me/feed");
    EXPECT_EQ(a->events, std::vector<std::string>{"kept"});
    ASSERT_EQ(g->scores.size(), 1u);
    EXPECT_EQ(g->scores[0].displayText, "83000 Points");
}

TEST(ServicesHolder, FakeSocialScriptsFailuresAndCanAnswerAtOnce) {
    FakeSocialNetwork s;
    // With this set the callbacks run inside login and request, so heard can be checked without an
    // update.
    s.answerAtOnce = true;
    s.nextLogin = LoginOutcome::Cancelled;
    s.nextRequestError = true;
    std::vector<SocialEvent> heard;
    s.login("app", {}, [&](const SocialEvent& e) { heard.push_back(e); });
    s.request("me/feed", "POST", {});
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].outcome, LoginOutcome::Cancelled);
    EXPECT_FALSE(s.loggedIn());
    EXPECT_TRUE(heard[1].isError);
}

TEST(ServicesInTheEngine, LocalServicesAnswerAtTheNextFrame) {
    iq::test::Harness h;
    Services& services = h.engine().services();
    std::vector<SocialEvent> heard;
    services.social().login("app", {"user_likes"},
                            [&](const SocialEvent& e) { heard.push_back(e); });
    services.gameNetwork().submitScore("x", 1, "");
    services.gameNetwork().show("leaderboards");
    services.analytics().start("KEY");
    services.analytics().logEvent("Scene: Episode Select, Event: Boxers");
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(h.engine().native().activeAlert());
    // One engine step updates the services, so the login is answered and the list opened within
    // it.
    h.step();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].outcome, LoginOutcome::LoggedIn);
    // The game network's list opens in the native panel.
    auto shown = h.engine().native().activeAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Leaderboards");
    // The score above was filed under the id x, so a single x anywhere in the message would mean
    // the id was shown.
    EXPECT_EQ(shown->message.find('x'), std::string::npos) << "identifiers are never shown";
    const auto log = Files::readFile(h.dataDir() / LocalAnalytics::FILE_NAME);
    ASSERT_TRUE(log);
    EXPECT_NE(log->find("Event: Boxers"), std::string::npos);
}

}  // namespace
