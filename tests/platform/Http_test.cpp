// Http: downloads from a loopback server land atomically; errors, refusals, oversize and slow
// answers write nothing.
#include "platform/Http.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/Engine.hpp"
#include "platform/Files.hpp"
#include "platform/Settings.hpp"
#include "support/FakeWebServer.hpp"
#include "support/Harness.hpp"

namespace fs = std::filesystem;
using iq::platform::BaseDir;
using iq::platform::Files;
using iq::platform::Http;
using iq::platform::HttpLimits;
using iq::test::FakeWebServer;

namespace {

const std::string FEED = "<?xml version=\"1.0\"?><feed><games/></feed>";
// The explicit length of 8 takes just the PNG signature; 64 zero bytes follow, 72 bytes in all.
// That is enough to be accepted as a picture in these tests, though it holds no image data.
const std::string PNG_BYTES = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0');

// What a completion reported. An empty optional around it means that the callback has not run yet.
struct Outcome {
    bool isError = false;
    fs::path path;
};

// Gives each test its own folder tree, a loopback server with fixed routes and an Http that may go
// online under tight limits. Completions arrive only through poll, so the helpers below start a
// transfer and then poll until its slot is filled.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the test's name, so tests of this fixture running side by side don't
        // share files. It is removed first because a run that was killed may have left it behind.
        root_ = fs::temp_directory_path() /
                (std::string("iq_http_") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        files_ = std::make_unique<Files>(root_ / "res", root_ / "docs");
        HttpLimits limits;
        limits.connectTimeoutMs = 2000;
        limits.totalTimeoutMs = 3000;
        limits.maxRedirects = 3;
        // The cap sits between the route bodies: 1000 bytes for /exactly-max just fits, and 5000
        // bytes for the two big ones does not.
        limits.maxBytes = 1000;
        http_ = std::make_unique<Http>(*files_, true, limits);

        using R = FakeWebServer::Response;
        server_.route("/feed.xml", R(200, FEED));
        server_.route("/missing", R(404, "gone"));
        server_.route("/big", R(200, std::string(5000, 'x')));
        // Without a declared length the size can't be judged from the headers, so the cap has to
        // be applied while the body arrives.
        server_.route("/big-unsized", R(200, std::string(5000, 'x')).unsized());
        server_.route("/exactly-max", R(200, std::string(1000, 'y')));
        // The ten-second delay is longer than any total timeout used here, so this route never
        // completes within a test.
        server_.route("/slow", R(200, FEED).delay(10000));
        server_.route("/moved", R(302, "").header("Location", "/feed.xml"));
        // This route redirects to itself, so only the redirect limit can end the request.
        server_.route("/loop", R(302, "").header("Location", "/loop"));
        server_.route("/to-file", R(302, "").header("Location", "file:///etc/hostname"));
        server_.route("/icon.png", R(200, PNG_BYTES));
        server_.route("/page.png", R(200, "<html>not a picture</html>"));
    }
    void TearDown() override {
        // Http was built on files_ and may have temporary files in the folder, so it goes before
        // either of them.
        http_.reset();
        fs::remove_all(root_);
    }

    // Polls like the frame loop does until the outcome arrives (or a generous wall limit).
    std::optional<Outcome> run(std::optional<Outcome>& slot) {
        // Twenty seconds is well above the three-second total timeout, so a stalled transfer
        // reports its own error before this loop gives up. If nothing arrives, the slot comes back
        // empty and the caller's assertion fails.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!slot && std::chrono::steady_clock::now() < until) {
            http_->poll();
            if (!slot) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return slot;
    }
    // The completion keeps a reference to the slot, not a copy, so the slot must stay in place
    // until the transfer has ended or been cancelled.
    Http::Completion into(std::optional<Outcome>& slot) {
        return [&slot](bool isError, const fs::path& p) { slot = Outcome{isError, p}; };
    }
    std::optional<Outcome> fetch(const std::string& url, const std::string& name) {
        std::optional<Outcome> slot;
        http_->download(url, name, into(slot));
        return run(slot);
    }
    // Everything in the cache folder, temporary files included.
    std::vector<std::string> docEntries() const {
        std::vector<std::string> out;
        // With an error code the iterator of a missing folder is simply empty instead of throwing,
        // so a cache that was never created counts as having no entries.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(root_ / "docs" / "cache", ec))
            out.push_back(e.path().filename().string());
        // Directory order is unspecified, so the names are sorted to compare with fixed lists.
        // Names with a leading dot come before letters.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root_;
    FakeWebServer server_;
    std::unique_ptr<Files> files_;
    std::unique_ptr<Http> http_;
};

TEST_F(HttpTest, DownloadLandsInTheCacheFolderAndReplacesTheOldCopy) {
    ASSERT_TRUE(files_->writeText("cache/index.xml", "old feed", BaseDir::Documents));
    // The first pass replaces the old text directly, and the second reaches the same body through
    // one redirect. A single entry after each shows that no temporary file stays beside the
    // result.
    for (const char* path : {"/feed.xml", "/moved"}) {
        SCOPED_TRACE(path);
        auto r = fetch(server_.url(path), "index.xml");
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->isError);
        EXPECT_EQ(r->path, root_ / "docs" / "cache" / "index.xml");
        EXPECT_EQ(files_->readText("cache/index.xml", BaseDir::Documents), FEED);
        EXPECT_EQ(docEntries(), std::vector<std::string>{"index.xml"});
    }
    EXPECT_EQ(http_->pending(), 0u);
}

TEST_F(HttpTest, FailuresWriteNothingAndKeepTheOldFile) {
    struct Case {
        const char* path;
        const char* why;
    };
    const Case cases[] = {
        {"/missing", "a 404 is an error"},
        {"/big", "declared length above the cap"},
        {"/big-unsized", "body grows past the cap"},
        {"/loop", "too many redirects"},
        {"/to-file", "redirect to a scheme other than http(s)"},
    };
    // The old copy is written once, before the loop: every failure must leave it as it was, ready
    // for the next case to check again.
    ASSERT_TRUE(files_->writeText("cache/index.xml", "old feed", BaseDir::Documents));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto r = fetch(server_.url(c.path), "index.xml");
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->isError);
        // An error carries no path, so a completion must look at the flag before it uses the path.
        EXPECT_TRUE(r->path.empty());
        EXPECT_EQ(files_->readText("cache/index.xml", BaseDir::Documents), "old feed");
        EXPECT_EQ(docEntries(), std::vector<std::string>{"index.xml"});
    }
}

// The cap is inclusive: maxBytes is 1000 and a body of 1000 bytes still passes.
TEST_F(HttpTest, ABodyOfExactlyTheCapIsAccepted) {
    auto r = fetch(server_.url("/exactly-max"), "max.bin");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->isError);
    EXPECT_EQ(files_->readText("cache/max.bin", BaseDir::Documents), std::string(1000, 'y'));
}

TEST_F(HttpTest, SlowAnswerTimesOut) {
    // Starting from the current limits changes the total timeout alone. They are set before the
    // download starts, and 300 ms runs out long before the route's ten-second delay.
    HttpLimits quick = http_->limits();
    quick.totalTimeoutMs = 300;
    http_->setLimits(quick);
    auto r = fetch(server_.url("/slow"), "slow.xml");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isError);
    EXPECT_TRUE(docEntries().empty());
}

TEST_F(HttpTest, RefusedRequestsFailAtTheNextPollWithoutTouchingTheNetwork) {
    struct Case {
        std::string url, name;
    };
    // The first five addresses fail on their scheme or for having none. The sixth has a valid
    // start but contains spaces, and the last two pair a good address with a name that would leave
    // the cache folder.
    const Case cases[] = {
        {"file:///etc/hostname", "a.txt"},
        {"ftp://127.0.0.1/feed.xml", "a.txt"},
        {"gopher://127.0.0.1/", "a.txt"},
        {"", "a.txt"},
        {"javascript:alert(1)", "a.txt"},
        {server_.url("/feed.xml") + " -o /tmp/x", "a.txt"},
        {server_.url("/feed.xml"), "../escaped.xml"},
        {server_.url("/feed.xml"), (root_ / "abs.xml").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + " -> " + c.name);
        std::optional<Outcome> slot;
        http_->download(c.url, c.name, into(slot));
        EXPECT_FALSE(slot) << "the callback must not run inside the call";
        // One poll is enough, as a refusal waits for no answer. Delivering it here and not inside
        // download lets the caller finish its own setup before the callback runs.
        http_->poll();
        ASSERT_TRUE(slot);
        EXPECT_TRUE(slot->isError);
    }
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_TRUE(docEntries().empty());
    EXPECT_FALSE(fs::exists(root_ / "escaped.xml"));
    EXPECT_FALSE(fs::exists(root_ / "abs.xml"));
}

TEST_F(HttpTest, OfflineFailsQuietlyWithoutARequest) {
    // A second Http on the same files, with the online flag off. The addresses are valid and the
    // server is running, so the flag alone causes the failures.
    Http offline(*files_, false);
    std::optional<Outcome> feed, image;
    offline.download(server_.url("/feed.xml"), "index.xml", into(feed));
    offline.loadRemoteImage(server_.url("/icon.png"), "icon.png", into(image));
    EXPECT_FALSE(feed);
    // Both refusals were queued by separate calls, and a single poll delivers them together.
    offline.poll();
    ASSERT_TRUE(feed && image);
    EXPECT_TRUE(feed->isError);
    EXPECT_TRUE(image->isError);
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(HttpTest, RemoteImagesAreCheckedAndCachedUnderAPlainName) {
    std::optional<Outcome> ok;
    // A space is allowed in a cache name and is kept as it is in the file name.
    http_->loadRemoteImage(server_.url("/icon.png"), "Block Star_icon.png", into(ok));
    ASSERT_TRUE(run(ok));
    EXPECT_FALSE(ok->isError);
    EXPECT_EQ(ok->path, root_ / "docs" / "cache" / "Block Star_icon.png");
    EXPECT_EQ(files_->readText("cache/Block Star_icon.png", BaseDir::Documents), PNG_BYTES);

    std::optional<Outcome> notPicture;
    // The address and the cache name both end in .png and the status is 200, so only a look at the
    // body can turn this one down.
    http_->loadRemoteImage(server_.url("/page.png"), "page.png", into(notPicture));
    ASSERT_TRUE(run(notPicture));
    EXPECT_TRUE(notPicture->isError);

    // Cache names come from the feed: anything but a plain file name is refused.
    for (const std::string name : {"../icon.png", "sub/icon.png", "..", ""}) {
        SCOPED_TRACE(name);
        std::optional<Outcome> bad;
        http_->loadRemoteImage(server_.url("/icon.png"), name, into(bad));
        http_->poll();
        ASSERT_TRUE(bad);
        EXPECT_TRUE(bad->isError);
    }
    // Neither the HTML page nor a refused name has left a file, so the first icon is still alone.
    EXPECT_EQ(docEntries(), std::vector<std::string>{"Block Star_icon.png"});
}

TEST_F(HttpTest, CancelledTransfersNeverCallBackAndLeaveNothing) {
    bool called = false;
    auto id = http_->download(server_.url("/slow"), "slow.xml",
                              [&](bool, const fs::path&) { called = true; });
    auto refused =
        http_->download("ftp://x", "x.txt", [&](bool, const fs::path&) { called = true; });
    http_->cancel(refused);  // a refusal not yet delivered is dropped too
    http_->poll();           // the slow transfer is under way
    http_->cancel(id);
    http_->cancel(12345);  // unknown ids are ignored
    // Further polls give a leftover completion the chance to run, which would set the flag.
    for (int i = 0; i < 5; ++i) http_->poll();
    EXPECT_FALSE(called);
    EXPECT_EQ(http_->pending(), 0u);
    EXPECT_TRUE(docEntries().empty());
}

// The completion runs inside poll and calls back into the same Http, so poll must cope with
// transfers being added while it delivers results.
TEST_F(HttpTest, ACompletionMayStartTheNextTransfer) {
    std::optional<Outcome> second;
    http_->download(server_.url("/feed.xml"), "index.xml", [&](bool isError, const fs::path&) {
        ASSERT_FALSE(isError);
        http_->loadRemoteImage(server_.url("/icon.png"), "icon.png", into(second));
    });
    // Waiting on the second slot drives both transfers. If the first one failed, the assertion
    // would leave only the lambda, the second would never start, and this wait would end with an
    // empty slot.
    ASSERT_TRUE(run(second));
    EXPECT_FALSE(second->isError);
    EXPECT_EQ(docEntries(), (std::vector<std::string>{"icon.png", "index.xml"}));
}

TEST_F(HttpTest, NoAnswerCanReplaceTheGamesOwnFiles) {
    ASSERT_TRUE(files_->writeText("data.txt", "progress", BaseDir::Documents));
    ASSERT_TRUE(files_->writeText("settings.json", "{}", BaseDir::Documents));
    // These names are valid cache names that also exist one folder up. The downloads succeed, but
    // they are placed under cache, so the originals keep their text.
    for (const char* name : {"data.txt", "settings.json"}) {
        SCOPED_TRACE(name);
        auto r = fetch(server_.url("/feed.xml"), name);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->isError);
        EXPECT_EQ(r->path, root_ / "docs" / "cache" / name);  // a cache copy, nothing more
    }
    EXPECT_EQ(files_->readText("data.txt", BaseDir::Documents), "progress");
    EXPECT_EQ(files_->readText("settings.json", BaseDir::Documents), "{}");
    // names that are no cache names: hidden ones would pass for temporaries
    const std::vector<std::string> refused = {".data.txt.Ab12Cd", ".hidden", "cache/x",
                                              std::string(201, 'n')};
    for (const auto& name : refused) {
        SCOPED_TRACE(name);
        std::optional<Outcome> slot;
        http_->download(server_.url("/feed.xml"), name, into(slot));
        http_->poll();
        ASSERT_TRUE(slot);
        EXPECT_TRUE(slot->isError);
    }
    // Only the two accepted downloads are present. The 201-character name was turned down for its
    // length alone, as its characters are plain letters.
    EXPECT_EQ(docEntries(), (std::vector<std::string>{"data.txt", "settings.json"}));
}

TEST_F(HttpTest, QueuedTransfersHoldNoFileAndAllComplete) {
    // Three full rounds and one more, so that most transfers have to queue and the last round is
    // not a full one.
    const std::size_t many = 3 * Http::MAX_IN_FLIGHT + 1;
    // Both vectors get their full size at once because the completions hold references to the
    // elements; growing them later would move the elements away.
    std::vector<std::optional<Outcome>> slow(many), fast(many);
    for (std::size_t i = 0; i < many; ++i)
        http_->download(server_.url("/slow"), "slow" + std::to_string(i), into(slow[i]));
    http_->poll();
    EXPECT_EQ(http_->pending(), many);
    // All transfers count as pending, but only those in flight have opened a file. The queued ones
    // therefore use up no file handles while they wait.
    EXPECT_EQ(docEntries().size(), Http::MAX_IN_FLIGHT);  // one temporary file per transfer
    // This drops running and queued transfers alike and removes the temporary files, so the fast
    // batch starts with every place free.
    http_->cancelAll();
    EXPECT_TRUE(docEntries().empty());

    for (std::size_t i = 0; i < many; ++i)
        http_->download(server_.url("/feed.xml"), "feed" + std::to_string(i), into(fast[i]));
    // Polling for one slot moves the others along too, so later slots may already be filled, and
    // run then returns at once.
    for (std::size_t i = 0; i < many; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(run(fast[i]));
        EXPECT_FALSE(fast[i]->isError);
    }
    EXPECT_EQ(docEntries().size(), many);
    for (const auto& s : slow) EXPECT_FALSE(s);  // cancelled: never called back
}

TEST_F(HttpTest, LeftoversOfAKilledRunAreSweptAndASecondGameFetchesNothing) {
    ASSERT_TRUE(files_->writeText("cache/icon.png", "kept", BaseDir::Documents));
    ASSERT_TRUE(files_->writeText("cache/.icon.png.Ab12Cd", "half", BaseDir::Documents));
    ASSERT_TRUE(files_->writeText(".data.txt.Ab12Cd", "not ours", BaseDir::Documents));
    // The count covers the one hidden file inside cache. The finished icon stays, and so does the
    // hidden file one folder up, since the sweep looks at the cache folder only.
    EXPECT_EQ(http_->sweepTemporaries(), 1);
    EXPECT_EQ(docEntries(), std::vector<std::string>{"icon.png"});
    EXPECT_TRUE(fs::exists(root_ / "docs" / ".data.txt.Ab12Cd"));

    ASSERT_TRUE(files_->lockDocuments());
    Files second(root_ / "res", root_ / "docs");
    // The first Files already holds the lock on the same folder, so the second can't take it. That
    // makes its Http the one of a second running game.
    ASSERT_FALSE(second.lockDocuments());
    Http other(second, true);
    ASSERT_TRUE(files_->writeText("cache/.icon.png.Ef34Gh", "in progress", BaseDir::Documents));
    // Without the lock, a temporary file may belong to a transfer that the other game is still
    // writing, so it must be left alone.
    EXPECT_EQ(other.sweepTemporaries(), 0);
    std::optional<Outcome> slot;
    other.download(server_.url("/feed.xml"), "index.xml", into(slot));
    // This Http was created with the online flag on, yet the missing lock makes the download fail
    // at the first poll, before any request is sent.
    other.poll();
    ASSERT_TRUE(slot);
    EXPECT_TRUE(slot->isError);
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(HttpTest, APictureOverItsOwnCapIsRefused) {
    // The 72 picture bytes are padded with 828 zeros to 900, which stays under the general cap of
    // 1000, so that only the picture's own cap can refuse it.
    server_.route("/icon-900.png", FakeWebServer::Response(200, PNG_BYTES + std::string(900 - PNG_BYTES.size(), '\0')));
    struct Case {
        std::int64_t cap;
        bool ok;
    };
    // A cap of 500 is below the 900 bytes and refuses them, while 900 is met exactly and passes.
    // Zero means no cap of its own, and 5000 is simply never reached.
    for (const Case c : {Case{500, false}, Case{900, true}, Case{0, true}, Case{5000, true}}) {
        SCOPED_TRACE(c.cap);
        // Emptying the cache keeps an icon from an earlier case from passing as this one's result.
        // The folder itself goes too, so the transfer has to create it again.
        fs::remove_all(root_ / "docs" / "cache");
        std::optional<Outcome> slot;
        http_->loadRemoteImage(server_.url("/icon-900.png"), "icon.png", into(slot), c.cap);
        ASSERT_TRUE(run(slot));
        EXPECT_EQ(slot->isError, !c.ok);
        EXPECT_EQ(docEntries(), c.ok ? std::vector<std::string>{"icon.png"} : std::vector<std::string>{});
    }
}

TEST_F(HttpTest, TheCacheIsPrunedOldestFirstToItsBound) {
    const fs::path cache = root_ / "docs" / "cache";
    fs::create_directories(cache);
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 10; ++i) {
        const fs::path p = cache / ("f" + std::to_string(i));
        ASSERT_TRUE(Files::writeFileDirect(p, std::string(100, 'x')));
        // The ages are set by hand because files written this quickly could share a time. f0
        // becomes 60 minutes old and f9 51, so a higher number means a newer file.
        fs::last_write_time(p, now - std::chrono::minutes(60 - i));
    }
    // A transfer's temporary file is left to its transfer.
    ASSERT_TRUE(Files::writeFileDirect(cache / ".f.abcdef", std::string(5000, 'x')));
    // Ten files of 100 bytes meet the bound of 1000 exactly. The 5000-byte temporary file is not
    // counted, or the total would be 6000 and files would go.
    EXPECT_EQ(http_->pruneCache(1000), 0) << "within the bound nothing goes";
    // Removing five files would leave 500 bytes, still above 450. The sixth brings the total to
    // 400, so f0 to f5 go and four files stay.
    EXPECT_EQ(http_->pruneCache(450), 6);
    EXPECT_EQ(docEntries(), (std::vector<std::string>{".f.abcdef", "f6", "f7", "f8", "f9"}));
}

TEST(HttpLimitsFromSettings, AreHeldToSaneRanges) {
    struct Case {
        const char* json;
        HttpLimits want;
    };
    const HttpLimits d;
    // The expected values are in the order connect timeout, total timeout, redirects, bytes.
    // Numbers out of range move to the nearest bound, so -3 bytes becomes 1. A value of the wrong
    // type or a missing one keeps its default, and 2000 is in range and is taken as given.
    const Case cases[] = {
        {R"({"maxRedirects": -1, "connectTimeoutMs": 0, "totalTimeoutMs": -5, "maxBytes": 1e300})",
         {HttpLimits::MIN_TIMEOUT_MS, HttpLimits::MIN_TIMEOUT_MS, 0, HttpLimits::MAX_BYTES}},
        {R"({"maxRedirects": 1e9, "connectTimeoutMs": 1e12, "totalTimeoutMs": 1e12, "maxBytes": -3})",
         {HttpLimits::MAX_CONNECT_TIMEOUT_MS, HttpLimits::MAX_TOTAL_TIMEOUT_MS,
          HttpLimits::MAX_REDIRECTS, 1}},
        {R"({"maxRedirects": "many", "maxBytes": 2000})",
         {d.connectTimeoutMs, d.totalTimeoutMs, d.maxRedirects, 2000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        iq::test::TempDir dir;
        // The settings must be on disk before the engine is built, because its limits are read
        // straight after construction. Data and resource folders are both set to this one.
        ASSERT_TRUE(Files::writeFileAtomic(dir.path() / "settings.json",
                                           std::string(R"({"http": )") + c.json + "}"));
        iq::platform::EngineOptions eo;
        eo.headless = true;
        eo.dataDir = dir.path();
        eo.resourceDir = dir.path();
        iq::platform::Engine e(eo);
        const HttpLimits& l = e.http().limits();
        EXPECT_EQ(l.connectTimeoutMs, c.want.connectTimeoutMs);
        EXPECT_EQ(l.totalTimeoutMs, c.want.totalTimeoutMs);
        EXPECT_EQ(l.maxRedirects, c.want.maxRedirects);
        EXPECT_EQ(l.maxBytes, c.want.maxBytes);
    }
    HttpLimits wild;
    wild.maxRedirects = -1;
    wild.totalTimeoutMs = 0;
    // The same bounds apply to limits filled in by code and not read from settings.
    EXPECT_EQ(wild.clamped().maxRedirects, 0);
    EXPECT_EQ(wild.clamped().totalTimeoutMs, HttpLimits::MIN_TIMEOUT_MS);
}

TEST(HttpUrls, RedirectsFromHttpsStayOnHttps) {
    // An https start allows no step down to http, while an http start may move up. The scheme is
    // matched without regard to case.
    EXPECT_STREQ(Http::redirectSchemes("https://example.org/feed.xml"), "https");
    EXPECT_STREQ(Http::redirectSchemes("HTTPS://example.org/"), "https");
    EXPECT_STREQ(Http::redirectSchemes("http://example.org/"), "http,https");
}

TEST(HttpInTheEngine, NoSiteInTheSettingsMeansOffline) {
    iq::test::Harness h;  // the shipped settings name no site
    // The rest of the test depends on this, so it stops here if the settings do name a site.
    ASSERT_FALSE(h.engine().settings().online());
    EXPECT_FALSE(h.engine().http().online());
    FakeWebServer server;
    std::optional<bool> isError;
    // The address belongs to a running server, so the error can only come from the engine being
    // offline.
    h.engine().http().download(server.url("/x"), "x.txt",
                               [&](bool e, const fs::path&) { isError = e; });
    // No direct poll is needed here: stepping a frame makes the engine deliver the refusal.
    h.step();
    ASSERT_TRUE(isError);
    EXPECT_TRUE(*isError);
    EXPECT_TRUE(server.requests().empty());
}

TEST(HttpUrls, OnlyWebAddressesPass) {
    EXPECT_TRUE(Http::isWebUrl("http://example.org/a?b=c"));
    EXPECT_TRUE(Http::isWebUrl("HTTPS://example.org/"));
    // Besides other schemes, the list has a missing slash, a missing scheme, and a space and a
    // line break inside the address. A correct start is therefore not enough to pass.
    for (const char* bad : {"", "http:/x", "file:///etc/passwd", "mailto:a@b", "example.org",
                            "http://a b", "http://a\nb", "ftp://a"})
        EXPECT_FALSE(Http::isWebUrl(bad)) << bad;
}

}  // namespace
