// The game network, analytics and social network plug-ins over recording stand-ins of the
// outside services: what each sends, on which device, and how a share ends.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "events.hpp"
#include "framework/core/Platform.hpp"
#include "framework/events/Manager.hpp"
#include "framework/u.hpp"
#include "model/Leaderboards.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Native.hpp"
#include "platform/Services.hpp"
#include "platform/Settings.hpp"
#include "plugin/FacebookConnect/FacebookConnect.hpp"
#include "plugin/Flurry/Flurry.hpp"
#include "plugin/Leaderboard/Leaderboard.hpp"
#include "support/FakeServices.hpp"
#include "support/Harness.hpp"

namespace {

using namespace iq;
using platform::LoginOutcome;

// A headless engine whose outside services are recording fakes, and an App that claims the
// given platform ("Android", "iPhone OS") and environment ("device", "simulator").
struct Device {
    explicit Device(const std::string& platformName = "Android",
                    const std::string& environment = "device", const std::string& model = "Pixel") {
        platform::EngineOptions eo;
        eo.headless = true;
        eo.dataDir = dir.path();
        eo.resourceDir = dir.path();
        engine = std::make_unique<platform::Engine>(eo);
        auto s = std::make_unique<test::FakeSocialNetwork>();
        auto a = std::make_unique<test::FakeAnalytics>();
        auto g = std::make_unique<test::FakeGameNetwork>();
        // The plain pointers are taken before the moves below, which empty s, a and g. The
        // engine's services own the fakes from then on, so a pointer must not be used once its
        // fake has been replaced or the engine is gone.
        social = s.get();
        analytics = a.get();
        network = g.get();
        engine->services().setSocial(std::move(s));
        engine->services().setAnalytics(std::move(a));
        engine->services().setGameNetwork(std::move(g));
        AppOptions ao;
        ao.platformName = platformName;
        ao.model = model;
        ao.environment = environment;
        ao.console = [](const std::string&) {};
        ao.applicationEvents = applicationEventTable();
        app = std::make_unique<App>(*engine, ao);
        // Every "FacebookConnect" event, as "type=value".
        app->manager().addEventListener(FACEBOOK_CONNECT, [this](const AppEvent& e) {
            const std::string type = e.get("type").asText();
            // A login event carries its outcome under "value" and the others are read from
            // "success", so both kinds end up in one list as, for example, "login=true" and
            // "postPhotoToWall=false".
            const Value v = type == "login" ? e.get("value") : e.get("success");
            heard.push_back(type + "=" + (v.asBool() ? "true" : "false"));
        });
    }
    // The App holds on to the engine, so it has to go first. Resetting it here, before the members
    // are destroyed, also keeps heard alive while the App goes down. heard is declared after app
    // and would otherwise be destroyed before it, although the listener writes to it.
    ~Device() {
        app.reset();
        engine.reset();
    }

    // Queues the change and runs one frame, since a queued change takes effect in a step and not
    // in the call.
    void lifecycle(platform::Lifecycle l) {
        engine->input().queueLifecycle(l);
        engine->step();
    }

    // Declared first so that it is destroyed last: the engine uses this folder for both its data
    // and its resources.
    test::TempDir dir;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<App> app;
    test::FakeSocialNetwork* social = nullptr;
    test::FakeAnalytics* analytics = nullptr;
    test::FakeGameNetwork* network = nullptr;
    // Kept in order of arrival. Tests compare the whole list, so an extra or repeated event fails
    // them as well as a missing one.
    std::vector<std::string> heard;
};

// The identifiers as a build's settings give them (a few titles are enough).
constexpr const char* SETTINGS = R"({"gameNetwork": {
  "productKey": "Kkkkkkkkkkkkkkkkkkkk1", "secret": "Ssss", "displayName": "Inkquake", "appId": "77",
  "leaderboards": {"gamecenter": {"Episode2": "gc.ep2"}, "gamecenterHD": {"Episode2": "gchd.ep2"},
                   "openfeint": {"Episode2": "of.ep2", "Dod E": "of.dode"}},
  "achievements": {"gamecenter": {"Block Star": "gc.star"}, "gamecenterHD": {"Block Star": "gchd.star"},
                   "openfeint": {"Block Star": "of.star"}}}})";

// With hd set, the gamecenterHD ids take the place of the gamecenter ones, as in "gchd.ep2" for
// "gc.ep2".
LeaderboardsModel model(bool hd = false) {
    platform::Settings s(SETTINGS, "");
    return Leaderboards::build(s, hd);
}

// --- game network ---------------------------------------------------------------------------

TEST(LeaderboardModel, GivesOneRowPerTitleAndServiceFromTheSettings) {
    LeaderboardsModel m = model();
    ASSERT_TRUE(m.hasConfig);
    EXPECT_EQ(m.config.productKey, "Kkkkkkkkkkkkkkkkkkkk1");
    EXPECT_EQ(m.config.appId, "77");
    // Episode2 has an id for gamecenter and one for openfeint, Dod E for openfeint alone: 2 + 1 =
    // 3 rows. The gamecenterHD id adds no row of its own.
    ASSERT_EQ(m.leaderboards.size(), 3u);
    EXPECT_EQ(m.leaderboards[0].service, "gamecenter");
    EXPECT_EQ(m.leaderboards[0].id, "gc.ep2");
    EXPECT_EQ(m.leaderboards[1].displayText, "Points");
    EXPECT_EQ(m.leaderboards[2].title, "Dod E");
    EXPECT_EQ(model(true).leaderboards[0].id, "gchd.ep2");
    EXPECT_EQ(model(true).achievements[0].id, "gchd.star");
    // Every title the game posts has a row in the shipped settings.
    EXPECT_EQ(Leaderboards::leaderboardTitles().size(), 6u);
    EXPECT_EQ(Leaderboards::achievementTitles().size(), 14u);
}

TEST(Leaderboard, PostsScoresAndAchievementsByTitleOnTheServiceOfTheDevice) {
    struct Case {
        const char* platformName;
        Value value;
        const char* id;
        const char* text;
        const char* achievement;
        bool banner;
    };
    // The platform name picks the service and with it the id. The openfeint rows expect the score
    // written out as text and no banner, the gamecenter row an empty text and a banner.
    const Case cases[] = {
        {"Android", Value(83000), "of.ep2", "83000 Points", "of.star", false},
        {"Android", Value("83000"), "of.ep2", "83000 Points", "of.star", false},  // text -> number
        {"iPhone OS", Value(83000), "gc.ep2", "", "gc.star", true},
    };
    for (const Case& c : cases) {
        // A new device for each case, so the counts of exactly one score and one achievement start
        // from zero.
        Device d(c.platformName);
        Leaderboard lb(*d.app);
        lb.initWithModel(model());
        // No frame is stepped and no sign-in is awaited in this test, so both posts must reach the
        // network within the call.
        lb.score("Episode2", c.value);
        lb.achieve("Block Star");
        ASSERT_EQ(d.network->scores.size(), 1u) << c.platformName;
        EXPECT_EQ(d.network->scores[0].id, c.id);
        EXPECT_EQ(d.network->scores[0].value, 83000);
        EXPECT_EQ(d.network->scores[0].displayText, c.text);
        ASSERT_EQ(d.network->achievements.size(), 1u);
        EXPECT_EQ(d.network->achievements[0].id, c.achievement);
        EXPECT_EQ(d.network->achievements[0].percent, 100);
        EXPECT_EQ(d.network->achievements[0].banner, c.banner);
    }
}

TEST(Leaderboard, SendsNothingForAnUnregisteredTitleOrAScoreThatIsNoNumber) {
    Device d("iPhone OS");
    Leaderboard lb(*d.app);
    lb.initWithModel(model());
    lb.score("Dod E", Value(10));  // registered for openfeint only
    lb.score("Episode9", Value(10));
    lb.score("Episode2", Value("lots"));
    lb.achieve("Nobody");
    // The title is used again on the next line: had the unknown service been registered under some
    // other one, Episode3 would now post a score.
    lb.add("steam", "Episode3", "x");  // an unknown service is ignored
    lb.score("Episode3", Value(1));
    EXPECT_TRUE(d.network->scores.empty());
    EXPECT_TRUE(d.network->achievements.empty());
    // A model without a config registers nothing.
    Leaderboard empty(*d.app);
    empty.initWithModel(LeaderboardsModel{});
    empty.score("Episode2", Value(1));
    // The overload taking a text is tried on the same object. It too must leave Episode2 without a
    // row, so the score after it goes nowhere.
    empty.initWithModel("model/Other");
    empty.score("Episode2", Value(1));
    EXPECT_TRUE(d.network->scores.empty());
}

TEST(Leaderboard, SignsInOnStartAndResumeAndOutOnSuspend) {
    Device d("Android");
    Leaderboard lb(*d.app);
    lb.initWithModel(model());
    EXPECT_FALSE(lb.signedIn());
    // One frame covers both the request and its answer here: the start event makes the plug-in
    // call init, and signedIn is already true when the step returns.
    d.lifecycle(platform::Lifecycle::Start);
    ASSERT_EQ(d.network->inits.size(), 1u);
    EXPECT_EQ(d.network->inits[0].service, "openfeint");
    EXPECT_EQ(d.network->inits[0].credentials.productKey, "Kkkkkkkkkkkkkkkkkkkk1");
    EXPECT_EQ(d.network->inits[0].credentials.appId, "77");
    EXPECT_TRUE(lb.signedIn());
    d.lifecycle(platform::Lifecycle::Suspend);
    EXPECT_FALSE(lb.signedIn());
    d.lifecycle(platform::Lifecycle::Resume);
    EXPECT_TRUE(lb.signedIn());
    // Signing out on suspend forgets the session, so the resume asks the network again instead of
    // just setting the flag: one init for the start, one for the resume.
    EXPECT_EQ(d.network->inits.size(), 2u);
    // Off iOS the list opens at once.
    lb.show("leaderboards");
    EXPECT_EQ(d.network->shows, std::vector<std::string>{"leaderboards"});
}

TEST(Leaderboard, OnIosShowWhileSignedOutSignsInAgainAndShowsNothing) {
    Device d("iPhone OS");
    Leaderboard lb(*d.app);
    lb.initWithModel(model());
    // The request to show is turned into a sign-in and then dropped, not kept for later. That is
    // why the list compared further down holds a single "achievements", from the second call,
    // although show was called twice.
    lb.show("achievements");  // no sign-in has answered yet
    EXPECT_TRUE(d.network->shows.empty());
    ASSERT_EQ(d.network->inits.size(), 1u);
    EXPECT_EQ(d.network->inits[0].service, "gamecenter");
    d.engine->step();
    EXPECT_TRUE(lb.signedIn());
    lb.show("achievements");
    EXPECT_EQ(d.network->shows, std::vector<std::string>{"achievements"});
    d.lifecycle(platform::Lifecycle::Suspend);
    EXPECT_FALSE(lb.signedIn());
    // A player who refuses Game Center stays signed out after the resume.
    d.network->nextSignedIn = false;
    d.lifecycle(platform::Lifecycle::Resume);
    // A further frame gives the refusal time to arrive, so the check below sees the answered state
    // and not merely a sign-in still under way.
    d.engine->step();
    EXPECT_FALSE(lb.signedIn());
    // show, the application's start on the first frame, the resume.
    EXPECT_EQ(d.network->inits.size(), 3u);
}

// --- analytics ------------------------------------------------------------------------------

TEST(Flurry, DropsWhatIsLoggedBeforeTheStartAndSendsTheGameTextsAfter) {
    Device d;
    // The plug-in has to be provided under its name before plugin can load it by that name.
    d.app->providePlugin("Flurry", flurryPlugin());
    d.app->plugin("Flurry");
    auto flurry = d.app->registry().get("Flurry").as<Flurry>();
    ASSERT_TRUE(flurry);
    // Loading registers one object under two names, so code that logs through "Log" shares the
    // started state of "Flurry".
    EXPECT_EQ(d.app->registry().get("Log").as<Flurry>(), flurry);
    // Logged before init, so it must be lost and not held back. The same text is sent again later
    // and is expected once, in third place; a queued copy would show up as a fifth event at the
    // front.
    flurry->log(Flurry::BOXERS);
    flurry->init("ABCDEFGHIJ0123456789");
    EXPECT_EQ(d.analytics->keys, std::vector<std::string>{"ABCDEFGHIJ0123456789"});
    for (const char* t : {Flurry::CHECKING_OBJECTIVES, Flurry::SHARING_RANK, Flurry::BOXERS})
        flurry->log(t);
    flurry->log(Flurry::replayingEpisode(2));
    const std::vector<std::string> expected{
        "Scene: Objectives, Event: Checking Objectives",
        "Scene: Objectives, Event: Sharing Rank On Facebook",
        "Scene: Episode Select, Event: Boxers",
        "Scene: Game, Event: Replaying Episode, Episode: 2"};
    EXPECT_EQ(d.analytics->events, expected);
}

// --- social network -------------------------------------------------------------------------

std::unique_ptr<FacebookConnect> readySocial(Device& d) {
    // The object refers to the Device's App, so it must be destroyed before the Device. The tests
    // get this by declaring the Device first.
    auto fb = std::make_unique<FacebookConnect>(*d.app);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(fb->init("123", "https://example.test", "Zumora", "Inkquake"));
    return fb;
}

FeedPost rankPost() {
    return {"I've achieved rank: Block Star", "https://example.test/", "in Inkquake",
            "https://example.test/rank2.png", R"([{"name":"Play","link":"https://example.test/"}])"};
}

TEST(FacebookConnect, DoesNothingUntilInitialisedWithAllFourValues) {
    Device d;
    FacebookConnect fb(*d.app);
    // One missing value is enough to refuse the whole set-up, and login, logout and posting then
    // return false without reaching the network.
    EXPECT_FALSE(fb.init("123", std::nullopt, "Zumora", "Inkquake"));
    EXPECT_FALSE(fb.login());
    EXPECT_FALSE(fb.logout());
    EXPECT_FALSE(fb.postPhotoToWall(rankPost()));
    // A frame is run so that a call or an event put off until later would be caught as well.
    d.engine->step();
    EXPECT_TRUE(d.social->calls().empty());
    EXPECT_TRUE(d.heard.empty());
    EXPECT_FALSE(fb.loginStatus());
    // An empty text counts as given (an offline build has no site).
    EXPECT_TRUE(fb.init("123", "", "Zumora", "Inkquake"));
}

TEST(FacebookConnect, AShareWhileLoggedOutLogsInOncePostsOnceAndAnswers) {
    Device d;
    auto fb = readySocial(d);
    // True means that the share was accepted, not that it was posted; the result comes later as a
    // "postPhotoToWall" event. The share takes two frames: the first answers the login and sends
    // the waiting post, the second answers the post.
    EXPECT_TRUE(fb->postPhotoToWall(rankPost()));
    ASSERT_EQ(d.social->count("login"), 1);
    EXPECT_EQ(d.social->lastAppId(), "123");
    EXPECT_EQ(d.social->calls()[0].permissions,
              (std::vector<std::string>{"user_likes", "publish_stream"}));
    EXPECT_EQ(d.social->count("request"), 0);  // waits for the login
    d.engine->step();                           // the login answers
    EXPECT_TRUE(fb->loginStatus());
    ASSERT_EQ(d.social->count("request"), 1);
    const auto& req = d.social->calls().back();
    EXPECT_EQ(req.path, "me/feed");
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.params, rankPost().params());
    d.engine->step();  // the post answers
    EXPECT_EQ(d.heard, (std::vector<std::string>{"login=true", "postPhotoToWall=true"}));
    // Logged in, a share goes out at once; a network error is a failed post.
    d.social->nextRequestError = true;
    fb->postPhotoToWall(rankPost());
    // Checked before the next step: with the login in place the request is made inside the call,
    // and the frame after it brings only the answer.
    EXPECT_EQ(d.social->count("request"), 2);
    d.engine->step();
    EXPECT_EQ(d.heard.back(), "postPhotoToWall=false");
    EXPECT_EQ(d.social->count("login"), 1);
}

TEST(FacebookConnect, AFailedOrCancelledLoginDropsTheWaitingPostAndReportsItFailed) {
    for (LoginOutcome outcome : {LoginOutcome::Cancelled, LoginOutcome::Failed}) {
        Device d;
        auto fb = readySocial(d);
        // Set before the share, because the share itself starts the login that takes this outcome.
        d.social->nextLogin = outcome;
        fb->postPhotoToWall(rankPost());
        d.engine->step();
        EXPECT_EQ(d.social->count("request"), 0) << platform::loginOutcomeName(outcome);
        EXPECT_FALSE(fb->hasPendingAction());
        // The player hears of both: the login that did not happen and the post that was waiting
        // for it. Without the second event, whoever asked for the share would wait for an end that
        // does not come.
        EXPECT_EQ(d.heard, (std::vector<std::string>{"login=false", "postPhotoToWall=false"}));
        // The next share tries a login again.
        d.social->nextLogin = LoginOutcome::LoggedIn;
        fb->postPhotoToWall(rankPost());
        // Two frames again, login then post. The count of one below also shows that the share
        // dropped earlier was not sent along with the new one.
        d.engine->step();
        d.engine->step();
        EXPECT_EQ(d.social->count("request"), 1);
        EXPECT_EQ(d.heard.back(), "postPhotoToWall=true");
    }
}

struct MuteSocialNetwork : test::FakeSocialNetwork {
    // The fake gives its answers in update, so with an empty body a request is taken but stays
    // open.
    void update() override {}
};

TEST(FacebookConnect, APostTheNetworkNeverAnswersEndsAsFailed) {
    Device d;
    auto fb = readySocial(d);
    // The login is completed on the fake that answers, so that the time limit measured below is
    // that of the post and not of a login.
    fb->login();
    d.engine->step();
    ASSERT_TRUE(fb->loginStatus());
    // From here the network takes requests and never answers them.
    d.engine->services().setSocial(std::make_unique<MuteSocialNetwork>());
    fb->postPhotoToWall(rankPost());
    // Turns the time limit into frames at 30 a second, with two to spare for rounding and the
    // frame in which the limit is noticed. A limit of 10000 ms, for example, would give 300 + 2 =
    // 302 frames.
    const int frames = static_cast<int>(FacebookConnect::POST_TIMEOUT_MS / 1000.0 * 30) + 2;
    for (int i = 0; i < frames; ++i) d.engine->step();
    EXPECT_EQ(d.heard, (std::vector<std::string>{"login=true", "postPhotoToWall=false"}));
}

TEST(FacebookConnect, TheRanksAndScorePagesOpenInAWebPopupOnceLoggedIn) {
    struct Case {
        std::function<bool(FacebookConnect&)> open;
        std::string url;
    };
    // The ranks page is appended to the address passed in, while the score page is built on the
    // site given to init. The mode is percent-encoded: left as it is, "a&b=c" would end the mode
    // at "a" and add a parameter "b".
    const Case cases[] = {
        {[](FacebookConnect& fb) { return fb.showLeaderboard("https://example.test/fb/"); },
         "https://example.test/fb/loadfriendranks/"},
        {[](FacebookConnect& fb) { return fb.postHighScore(12345, "Episode 2"); },
         "https://example.test/sendscore/?score=12345&mode=Episode%202"},
        {[](FacebookConnect& fb) { return fb.postHighScore(7, "a&b=c"); },
         "https://example.test/sendscore/?score=7&mode=a%26b%3Dc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Device d;
        d.app->extend("display");
        FacebookConnect idle(*d.app);
        // Without init the call is refused. The single login counted below therefore belongs to
        // the initialised object.
        EXPECT_FALSE(c.open(idle));
        auto fb = readySocial(d);
        EXPECT_TRUE(c.open(*fb));
        EXPECT_EQ(d.social->count("login"), 1);
        EXPECT_FALSE(d.engine->native().activeWebPopup());  // waits for the login
        d.engine->step();
        auto popup = d.engine->native().activeWebPopup();
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->url, c.url);
        // Opening a page reports no result of its own: the login is the one event, and no request
        // goes through the social network.
        EXPECT_EQ(d.heard, (std::vector<std::string>{"login=true"}));
        EXPECT_EQ(d.social->count("request"), 0);
    }
}

TEST(FacebookConnect, TheSimulatorAnswersWithinTheCall) {
    Device d("Android", "simulator");
    auto fb = readySocial(d);
    fb->postPhotoToWall(rankPost());
    // No frame has been stepped, so login and post must both have been reported before
    // postPhotoToWall returned. The network fake stays untouched to the end of the test.
    EXPECT_EQ(d.heard, (std::vector<std::string>{"login=true", "postPhotoToWall=true"}));
    fb->logout();
    EXPECT_EQ(d.heard.back(), "login=false");
    EXPECT_FALSE(fb->loginStatus());
    EXPECT_TRUE(d.social->calls().empty());
}

}  // namespace
