// The store: the adding `set`, persisted and live keys, saving and loading "data.txt",
// reset, and what happens with a damaged file or a failed save.
#include "framework/core/Data.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "AppFixture.hpp"
#include "framework/core/AppError.hpp"
#include "framework/core/DataFile.hpp"
#include "framework/events/Events.hpp"
#include "framework/events/Manager.hpp"
#include "platform/Files.hpp"

namespace iq {
namespace {

using testing::AppFixture;

// The marker text stands for a file that could not be read, so a comparison with the expected
// content fails with a clear message instead of throwing.
std::string slurp(const std::filesystem::path& p) {
    return platform::Files::readFile(p).value_or("(missing)");
}
// Replaces the whole file. Binary mode keeps the bytes as given, and the unnamed stream closes at
// the end of the statement, so the text is on disk before the next line of a test runs.
void spit(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// The game's defaults, as the start-up declares them.
void declareDefaults(App& app) {
    // Builds new tables on each call, so two apps in one test share no default list.
    auto d = Table::make();
    d->set("music", true);
    d->set("sfx", true);
    d->set("language", "en");
    d->set("completedRound", 1);
    d->set("ratePrompt", 1);
    d->set("fanPrompt", 0);
    d->set("first", true);
    d->set("objectivesList", Value(Table::list({Value(Table::list({Value(false), Value(false)})),
                                                Value(Table::list({Value(false)}))})));
    app.data().setDefaults(d);
}

// Gives a test its own app and records the phase of the DATA events in the order they arrive. `f`
// must stay declared before `data`, which refers to the store inside its app. Events sent while
// the app is being built are not recorded, because the listener is added in `SetUp`.
struct DataTest : ::testing::Test {
    AppFixture f;
    Data& data = f.app->data();
    std::vector<std::string> events;
    void SetUp() override {
        f.app->manager().addEventListener(DATA,
                                          [this](const AppEvent& e) { events.push_back(e.phase); });
    }
};

// The live values exist before any defaults are declared, and they are not part of the persisted
// table.
TEST_F(DataTest, LiveValuesAtLoad) {
    EXPECT_EQ(data.get("volume"), Value(1));
    EXPECT_EQ(data.get("sfx"), Value(true));
    EXPECT_EQ(data.get("music"), Value(true));
    EXPECT_TRUE(data.persisted().empty());
}

// Without `overwrite`, a number is added to the number already there; with it, the number replaces
// the old one. The texts "true" and "false" turn into booleans, as they do when read from a file.
TEST_F(DataTest, SetArithmetic) {
    declareDefaults(*f.app);
    data.applyDefaults();
    struct Step {
        const char* key;
        Value v;
        bool overwrite;
        Value want;
    };
    // The steps run in order on one store, so a later one builds on an earlier one: fanPrompt goes
    // from 0 to 1 to 2, and numText from 5 to 7.
    const Step steps[] = {
        {"ratePrompt", -1, false, 0},  // 1 - 1
        {"ratePrompt", 1, true, 1},    // overwrite
        {"fanPrompt", 1, false, 1},    // adds to 0 (0 is a value)
        {"fanPrompt", 1, false, 2},
        {"volume", 0.3, true, 0.3},
        {"combos", 4, false, 4},  // nothing there: takes the number
        {"first", "false", false, false},
        {"first", "true", false, true},
        {"mode", "story", false, "story"},
        {"numText", "5", false, 5},  // a numeric text reads as a number ...
        {"numText", 2, false, 7},    // ... and adds
        {"paused", false, false, false},
        {"paused", 3, false, 3},  // false counts as nothing
    };
    for (const auto& s : steps) {
        data.set(s.key, s.v, s.overwrite);
        EXPECT_EQ(data.get(s.key), s.want) << s.key;
    }
    // Keys with a default are mirrored in the persisted table, which must follow the sums and not
    // just the first value. volume is a live key and stays out of it.
    EXPECT_EQ(data.persisted().get("ratePrompt"), Value(1));
    EXPECT_EQ(data.persisted().get("fanPrompt"), Value(2));
    EXPECT_FALSE(data.isPersisted("volume"));
    // The list form carries the same three arguments: key, value and overwrite. Without the last
    // one the result would be 2 + 10 = 12.
    data.set(*Table::list({Value("fanPrompt"), Value(10), Value(true)}));
    EXPECT_EQ(data.get("fanPrompt"), Value(10));
    // A number cannot be added to the text "en", so this throws instead of replacing the text.
    EXPECT_THROW(data.set("language", 1), AppError);
    data.set("language", Value());  // nil unpersists
    EXPECT_FALSE(data.isPersisted("language"));
    EXPECT_TRUE(data.get("language").isNil());
}

TEST_F(DataTest, TablesAreSharedByReference) {
    declareDefaults(*f.app);
    data.applyDefaults();
    // `get` hands out the stored table itself, not a copy. The change below therefore reaches the
    // persisted table without a call of `set`. It is made one level down, so the defaults must
    // have been copied with their inner lists to stay as they were.
    TablePtr list = data.get("objectivesList").asTable();
    list->get(1).asTable()->set(2, true);
    EXPECT_EQ(data.persisted().get("objectivesList").asTable()->get(1).asTable()->get(2),
              Value(true));
    // the defaults themselves keep their value
    EXPECT_EQ(data.defaultsTable()->get("objectivesList").asTable()->get(1).asTable()->get(2),
              Value(false));
}

TEST_F(DataTest, FirstLoadWritesTheDefaultsThenReads) {
    declareDefaults(*f.app);
    data.applyDefaults();
    data.set("volume", 0.5, true);
    // There is no file yet, so `load` first saves the persisted values and then reads that file
    // back. This is why a "save" event comes before the "load".
    TablePtr read = data.load();
    EXPECT_EQ(events, (std::vector<std::string>{"save", "load"}));
    EXPECT_EQ(read->get("language"), Value("en"));
    const std::string text = slurp(f.dataFile());
    EXPECT_NE(text.find("language=en~"), std::string::npos);
    EXPECT_EQ(text.find("volume"), std::string::npos);  // live keys never go to the file
}

TEST_F(DataTest, NumberFormsThroughTheFile) {
    declareDefaults(*f.app);
    data.applyDefaults();
    // Fifteen nines need one digit more than the file's 14, so the number is written as -1e+15 and
    // that is what the other app reads.
    data.set("fanPrompt", -999999999999999, true);
    data.set("language", "007");
    ASSERT_TRUE(data.save());
    EXPECT_NE(slurp(f.dataFile()).find("fanPrompt=-1e+15~"), std::string::npos);

    // A second app with its own folder stands for the next start of the game. The file has to be
    // in place before `load`, which would otherwise write a new one.
    AppFixture g;
    std::filesystem::copy_file(f.dataFile(), g.dataFile());
    TablePtr read = g.app->data().load();
    EXPECT_EQ(read->get("fanPrompt"), Value(-1e15));
    EXPECT_EQ(read->get("language"), Value(7));  // no default in g: taken as it reads
}

TEST_F(DataTest, ProgressReadsBackOverTheDefaults) {
    declareDefaults(*f.app);
    data.applyDefaults();
    // Needs the overwrite: added to the default of 1, the 12 would be stored as 13.
    data.set("completedRound", 12, true);
    // Changed in place, without `set`. The save has to pick it up from the shared table.
    data.get("objectivesList").asTable()->get(2).asTable()->set(1, true);
    data.set("stars0", 3);  // not persisted: stays out of the file
    ASSERT_TRUE(data.save());

    AppFixture g;
    declareDefaults(*g.app);
    Data& other = g.app->data();
    other.applyDefaults();
    std::filesystem::copy_file(f.dataFile(), g.dataFile());
    other.load();
    EXPECT_EQ(other.get("completedRound"), Value(12));
    EXPECT_EQ(other.get("objectivesList").asTable()->get(2).asTable()->get(1), Value(true));
    // The neighbouring list was not touched and still holds its default, so the change came back
    // in its own place.
    EXPECT_EQ(other.get("objectivesList").asTable()->get(1).asTable()->get(1), Value(false));
    EXPECT_TRUE(other.get("stars0").isNil());
}

TEST_F(DataTest, ResetSendsFirstAndLeavesExactlyTheDefaults) {
    declareDefaults(*f.app);
    data.applyDefaults();
    data.load();
    data.set("completedRound", 20, true);
    // `extra` has no default, so a reset has to remove it from the file and not just put the known
    // keys back.
    spit(f.dataFile(), "completedRound=20~extra=1~");
    data.load();
    // Drops the events of the two loads, leaving those of the reset alone.
    events.clear();
    std::string fileWhenResetArrived;
    // Looks at the file from inside the "reset" event. It must still be the old one at that
    // moment, because listeners get their turn before anything is written, and what they change in
    // the defaults has to reach both the file and the store.
    f.app->manager().addEventListener(DATA, [&](const AppEvent& e) {
        if (e.phase == "reset") {
            fileWhenResetArrived = slurp(f.dataFile());
            data.defaultsTable()->set("language", "fr");  // listeners may still change them
        }
    });
    data.reset();
    EXPECT_EQ(events, (std::vector<std::string>{"reset", "save", "load"}));
    EXPECT_EQ(fileWhenResetArrived, "completedRound=20~extra=1~");
    TablePtr file = datafile::read(slurp(f.dataFile()));
    std::vector<std::string> keys, want;
    file->forEach([&](const Table::Key& k, const Value&) { keys.push_back(Table::keyText(k)); });
    data.defaultsTable()->forEach(
        [&](const Table::Key& k, const Value&) { want.push_back(Table::keyText(k)); });
    // The keys are compared in order, so this checks that none is left over, none is lacking and
    // the file follows the order of the defaults.
    EXPECT_EQ(keys, want);
    EXPECT_EQ(data.get("completedRound"), Value(1));
    EXPECT_EQ(data.get("language"), Value("fr"));
}

TEST_F(DataTest, DamagedFileKeepsWhatFitsAndDefaultsTheRest) {
    declareDefaults(*f.app);
    data.applyDefaults();
    // Entries are cut at "~" first, so damage stays within its own entry: the list before
    // fanPrompt is broken, yet fanPrompt=3 is still read. The bytes near the end are not even
    // text.
    const std::string damaged =
        "completedRound=17~language=~first=maybe~ratePrompt:1=2`;~objectivesList:1:1=true`2=x"
        "`;garbage~fanPrompt=3~\x01\xff=~junk";
    spit(f.dataFile(), damaged);
    data.load();
    // Each key is judged on its own against the kind of its default. A value that does not fit
    // costs that key its stored value, not the rest of the progress.
    EXPECT_EQ(data.get("completedRound"), Value(17));  // readable and fitting: kept
    EXPECT_EQ(data.get("fanPrompt"), Value(3));
    EXPECT_EQ(data.get("language"), Value("en"));  // absent in the file: default
    EXPECT_EQ(data.get("first"), Value(true));     // a text where a boolean belongs
    EXPECT_EQ(data.get("ratePrompt"), Value(1));   // a table where a number belongs
    // a list whose item has the wrong kind keeps the default list
    EXPECT_EQ(data.get("objectivesList").asTable()->get(1).asTable()->get(1), Value(false));
    EXPECT_EQ(slurp(f.dataFile()), damaged);  // untouched until the next regular save
    // The save writes the merged values, so the damage is gone from the file afterwards.
    ASSERT_TRUE(data.save());
    EXPECT_TRUE(datafile::checkRoundTrip(slurp(f.dataFile())));
}

TEST_F(DataTest, TextWithASeparatorIsRefusedWhereItIsSet) {
    declareDefaults(*f.app);
    data.applyDefaults();
    ASSERT_TRUE(data.save());
    // The first text shows what is at stake: written as it is, "en~first=false" would read back as
    // two entries and change the value of `first`.
    for (const char* bad : {"en~first=false", "a;b", "a=b", "a:b", "a`b"}) {
        // The refusal does not throw. The old value stays, and the reason, which names the key, is
        // left in `lastError`.
        data.set("language", bad);
        EXPECT_EQ(data.get("language").asText(), "en") << bad;
        EXPECT_NE(data.lastError().find("language"), std::string::npos) << bad;
    }
    EXPECT_NE(f.consoleText().find("language not set"), std::string::npos);
    // The refused value blocks nothing: later values save.
    data.set("language", "de");
    data.set("completedRound", 5, true);
    EXPECT_TRUE(data.save());
    EXPECT_NE(slurp(f.dataFile()).find("language=de"), std::string::npos);
    // A key that is not persisted is never written, so it may hold anything.
    data.set("scratch", "a;b");
    EXPECT_EQ(data.get("scratch").asText(), "a;b");
}

TEST_F(DataTest, TextWithASeparatorReachingTheFileIsRefusedAndNothingIsWritten) {
    declareDefaults(*f.app);
    data.applyDefaults();
    ASSERT_TRUE(data.save());
    const std::string before = slurp(f.dataFile());
    // Drops the event of the good save above, so that an empty list later means that the refused
    // save sent none.
    events.clear();
    // A stored table is shared, so a text can reach it without passing `set`.
    data.get("objectivesList").asTable()->set(3, "x;y");
    // The writer checks the texts again, since `set` had no chance to. One bad item refuses the
    // whole save; the entry is not left out silently.
    EXPECT_FALSE(data.save());
    EXPECT_EQ(slurp(f.dataFile()), before);
    EXPECT_TRUE(events.empty());  // no data/save for a save that did not happen
    EXPECT_NE(f.consoleText().find("not saved"), std::string::npos);
}

TEST_F(DataTest, FailedWriteKeepsTheOldFile) {
    declareDefaults(*f.app);
    data.applyDefaults();
    ASSERT_TRUE(data.save());
    const std::string before = slurp(f.dataFile());
    events.clear();
    // a file-size limit below the new text makes the write fail, also for root
    data.set("language", std::string(4000, 'x'));
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Going over the limit raises this signal, which ends the process by default. When it is
    // ignored the write returns an error instead, and that is the case wanted here.
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // 1000 bytes is well below the 4000 of the language text. Only the soft limit is lowered; the
    // hard one stays, so that the old value can be set again without special rights.
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // Kept in a variable so that the limit and the signal are restored before any check runs. A
    // failing check prints, and the limit would apply to output going to a file as well.
    const bool saved = data.save();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(saved);
    EXPECT_EQ(slurp(f.dataFile()), before);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(data.lastError().empty());
    EXPECT_EQ(data.get("language").asText().size(), 4000u);  // memory keeps its values
    // no temporary file is left behind
    int files = 0;
    // The folder must hold data.txt and nothing else, which also proves that the failed save
    // cleaned up after itself.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(f.dir)) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(DataTest, ANumberTheFileCannotHoldIsRefusedWhereItIsSet) {
    declareDefaults(*f.app);
    // Added to the defaults before they are applied, which makes bestScore1 a persisted key.
    data.defaultsTable()->set("bestScore1", 0);
    data.applyDefaults();
    data.set("bestScore1", 5000, true);
    ASSERT_TRUE(data.save());
    struct Case {
        const char* what;
        double v;
        bool overwrite;
    };
    const Case cases[] = {
        {"infinite", std::numeric_limits<double>::infinity(), true},
        {"not a number", std::nan(""), true},
        {"a sum that overflows", 1.7e308, false},  // added twice below
        {"too small to write", 1e-310, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        data.set("bestScore1", 5000, true);
        // Prepares the overflow: the score becomes 1.7e308 here, and the `set` below adds the same
        // again. The sum of 3.4e308 is past the largest double, about 1.8e308, so it has to be
        // refused and the 1.7e308 stays.
        if (!c.overwrite) data.set("bestScore1", c.v, true);
        const Value before = data.get("bestScore1");
        data.set("bestScore1", c.v, c.overwrite);
        // Both the store and its persisted table have to keep the old number; if they differed,
        // the next save would write something the game does not show.
        EXPECT_EQ(data.get("bestScore1"), before);
        EXPECT_EQ(data.persisted().get("bestScore1"), before);
        EXPECT_NE(data.lastError().find("bestScore1 not set"), std::string::npos)
            << data.lastError();
        // combos has no default and starts with nothing. After a refusal there is still nothing to
        // read, and `asNumber(0)` gives 0, which is finite. In the overflow case it takes 1.7e308
        // as its first value.
        data.set("combos", c.v, c.overwrite);  // a live key: the same
        EXPECT_TRUE(std::isfinite(data.get("combos").asNumber(0)));
    }
    // What was saved reads back: the best score is never lost to "inf".
    data.set("bestScore1", 5000, true);
    ASSERT_TRUE(data.save());
    data.load();
    EXPECT_EQ(data.get("bestScore1"), Value(5000));
}

TEST(DataCaps, AStoreTheReaderWouldRefuseIsNeverWritten) {
    struct Case {
        const char* what;
        std::function<void(Data&)> grow;  // makes the persisted table too large to read
    };
    // Both cases grow the shared list in place, which passes by the checks in `set`, so it is left
    // to `save` to notice the size. The first adds 20 texts of 60000 bytes, 1.2 million in all;
    // the second adds 100001 small items. Keys start at 10 to leave the default items 1 and 2
    // alone.
    const Case cases[] = {
        {"over the byte cap",
         [](Data& d) {
             TablePtr list = d.get("objectivesList").asTable();
             for (int i = 0; i < 20; ++i) list->set(i + 10, std::string(60000, 'x'));
         }},
        {"over the entry cap",
         [](Data& d) {
             TablePtr list = d.get("objectivesList").asTable();
             for (int i = 0; i < 100001; ++i) list->set(i + 10, true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppFixture f;
        Data& data = f.app->data();
        declareDefaults(*f.app);
        data.applyDefaults();
        data.set("completedRound", 12, true);
        // A good file has to exist first, as the point is that it survives the refused save.
        ASSERT_TRUE(data.save());
        const std::string before = slurp(f.dataFile());
        std::vector<std::string> heard;
        // Added after the good save, so anything heard comes from the refused one.
        f.app->manager().addEventListener(DATA,
                                          [&](const AppEvent& e) { heard.push_back(e.phase); });
        c.grow(data);
        EXPECT_FALSE(data.save());
        EXPECT_EQ(slurp(f.dataFile()), before);  // the old file stays, whole and readable
        EXPECT_TRUE(heard.empty());
        EXPECT_NE(f.consoleText().find("the old file is kept"), std::string::npos)
            << f.consoleText();
        // Starts as true so that the check further down passes only if the reader itself reports
        // that nothing was cut off.
        bool cut = true;
        EXPECT_EQ(datafile::read(before, &cut)->get("completedRound"), Value(12));
        EXPECT_FALSE(cut);
    }
}

TEST_F(DataTest, SuspendSaves) {
    declareDefaults(*f.app);
    data.applyDefaults();
    data.set("completedRound", 8, true);
    // Suspending saves by itself, without a call of `save`, and returns whether that worked.
    EXPECT_TRUE(data.onSuspend());
    EXPECT_NE(slurp(f.dataFile()).find("completedRound=8~"), std::string::npos);
}

// `load` must tell a file it cannot read from one that is not there. Treating it as absent would
// write the defaults over progress that may still be rescued, so it is moved to another name and
// the game goes on with a new data.txt.
TEST(DataUnreadable, AFileThatCannotBeReadIsKeptAndNeverSavedOver) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "inner"); }},
        {"too large",
         [](const fs::path& p) {
             spit(p, "completedRound=40~");
             // The file still begins with a readable entry but is one byte over the cap. A reader
             // that took just the beginning would give 40, so the default of 1 expected below
             // shows that nothing of it is used.
             fs::resize_file(p, datafile::MAX_FILE_BYTES + 1);  // sparse: costs nothing
         }},
        {"too many entries",
         [](const fs::path& p) { spit(p, "completedRound=40~k:" + std::string(200000, ';')); }},
        {"no permission",
         [](const fs::path& p) {
             spit(p, "completedRound=40~");
             fs::permissions(p, fs::perms::none);
         }},
        // opening a pipe with no writer would wait for one for ever
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "no permission" && ::geteuid() == 0) continue;  // root reads all
        AppFixture f;
        Data& data = f.app->data();
        declareDefaults(*f.app);
        data.applyDefaults();
        c.make(f.dataFile());
        // Type and size are noted before the load, to show later that the file was moved as it is
        // and not copied or rewritten. The size is 0 for a folder or a pipe, and its check is then
        // skipped.
        const auto before = fs::status(f.dataFile()).type();
        const auto size = fs::is_regular_file(f.dataFile()) ? fs::file_size(f.dataFile()) : 0;
        data.load();
        EXPECT_NE(f.consoleText().find("cannot be read"), std::string::npos) << f.consoleText();
        EXPECT_NE(f.consoleText().find("kept as data.txt.unreadable"), std::string::npos);
        EXPECT_EQ(data.get("completedRound"), Value(1));  // the game plays on its defaults
        const fs::path aside = f.dir / "data.txt.unreadable";
        ASSERT_EQ(fs::status(aside).type(), before);
        if (size) {
            EXPECT_EQ(fs::file_size(aside), size);
        }
        data.set("completedRound", 9, true);
        // The old file is out of the way, so saving works again and creates a new data.txt, while
        // the one set aside keeps its type.
        ASSERT_TRUE(data.save());
        EXPECT_NE(slurp(f.dataFile()).find("completedRound=9~"), std::string::npos);
        EXPECT_EQ(fs::status(aside).type(), before);
        // Gives the owner the rights back on the file that was made without any, so that nothing
        // in the folder stays closed to its owner.
        fs::permissions(aside, fs::perms::owner_all, fs::perm_options::add);
    }
}

TEST(DataUnreadable, AFileThatCannotBeMovedAsideRefusesEverySave) {
    AppFixture f;
    Data& data = f.app->data();
    declareDefaults(*f.app);
    data.applyDefaults();
    spit(f.dataFile(), "completedRound=40~");
    std::filesystem::resize_file(f.dataFile(), datafile::MAX_FILE_BYTES + 1);
    // Takes up the names a file could be moved to: the plain one, and those numbered 2 to 99. With
    // none left, the file has to stay where it is.
    spit(f.dir / "data.txt.unreadable", "earlier");
    for (int n = 2; n <= 99; ++n) spit(f.dir / ("data.txt.unreadable." + std::to_string(n)), "");
    data.load();
    EXPECT_NE(f.consoleText().find("nothing is saved over the file"), std::string::npos);
    // As the unreadable file still sits at data.txt, a save would destroy it. A reset must not get
    // round this either: the table it returns has no completedRound, and the file keeps its size.
    EXPECT_FALSE(data.save());
    EXPECT_FALSE(data.reset()->has("completedRound"));
    EXPECT_EQ(std::filesystem::file_size(f.dataFile()), datafile::MAX_FILE_BYTES + 1);
    // An earlier file that was set aside is not overwritten to make room.
    EXPECT_EQ(slurp(f.dir / "data.txt.unreadable"), "earlier");
}

TEST_F(DataTest, AStoredTableMustHaveItsDefaultsShape) {
    auto d = Table::make();
    // The default has two keys, a text and a number. A stored table is taken as a whole or not at
    // all: the keys must be the same and the values of the same kind, so that code reading medFont
    // finds what it expects.
    d->set("medFont", Value(Table::record({{"font", Value("din")}, {"size", Value(4)}})));
    d->set("scores", Value(Table::make()));  // an empty default takes any table
    f.app->data().setDefaults(d);
    data.applyDefaults();
    struct Case {
        const char* stored;
        const char* font;  // what medFont.font is after the load
    };
    const Case cases[] = {
        {"medFont:1:a=b~", "din"},                     // read as an empty table
        {"medFont:font=x`~", "din"},                   // a key missing
        {"medFont:font=x`size=5`extra=1`;~", "din"},   // a key the default lacks
        {"medFont:font=x`size=big`;~", "din"},         // a value of another kind
        {"medFont:font=x`size=5`;~", "x"},             // the default's shape: kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        data.applyDefaults();
        // A good `scores` entry follows the tested one, to show that turning down medFont leaves
        // the rest of the file in use. Its default is empty and sets no shape, so the items 1 and
        // 2 are accepted.
        spit(f.dataFile(), std::string(c.stored) + "scores:1=5`2=7`;~");
        data.load();
        EXPECT_EQ(data.get("medFont").asTable()->get("font"), Value(c.font));
        // Two keys in all cases: `extra` is not merged in, and a lacking `size` does not leave a
        // gap.
        EXPECT_EQ(data.get("medFont").asTable()->size(), 2u);
        EXPECT_EQ(data.get("scores").asTable()->get(2), Value(7));
    }
}

TEST_F(DataTest, ASecondGameOnTheFolderNeitherSavesNorSweeps) {
    declareDefaults(*f.app);
    data.applyDefaults();
    data.set("completedRound", 12, true);
    ASSERT_TRUE(data.save());
    const std::string saved = slurp(f.dataFile());
    // A temporary file such as a save in progress leaves in the folder. The second game must not
    // clear it away as a leftover, since the first is still running.
    const std::filesystem::path inProgress = f.dir / ".data.txt.Ab12Cd";  // the first's save
    spit(inProgress, "half");

    platform::EngineOptions eo;
    eo.headless = true;
    eo.dataDir = f.dir;
    eo.resourceDir = f.dir;
    // Opened on the same folder while the engine of `f` is alive, so this one finds the folder in
    // use and gets it for reading only.
    platform::Engine second(eo);
    EXPECT_FALSE(second.files().documentsWritable());
    std::vector<std::string> console;
    AppOptions ao;
    ao.console = [&](const std::string& s) { console.push_back(s); };
    ao.applicationEvents = applicationEventTable();
    App other(second, ao);
    declareDefaults(other);
    other.data().applyDefaults();
    other.data().load();
    EXPECT_EQ(other.data().get("completedRound"), Value(12));  // it reads the progress
    EXPECT_TRUE(std::filesystem::exists(inProgress));
    // Changes the second game's memory alone. The save after it is refused with a message that
    // gives the reason, and the first game's file stays at 12.
    other.data().set("completedRound", 1, true);
    EXPECT_FALSE(other.data().save());
    EXPECT_NE(other.data().lastError().find("another game is using"), std::string::npos);
    EXPECT_EQ(slurp(f.dataFile()), saved);
}

TEST_F(DataTest, LoadOfAnotherFileDoesNotMerge) {
    spit(f.dir / "other.txt", "completedRound=30~");
    // A file other than the store's own is read and handed back as a table, while the store stays
    // as it was. The file exists, so no save comes before the read and "load" is the single event.
    TablePtr read = data.load("other.txt");
    EXPECT_EQ(read->get("completedRound"), Value(30));
    EXPECT_TRUE(data.get("completedRound").isNil());
    EXPECT_EQ(events, (std::vector<std::string>{"load"}));
}

}  // namespace
}  // namespace iq
