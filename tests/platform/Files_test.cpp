// Files: round trips, atomic replacement and refusal of names that leave their folder.
#include "platform/Files.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using iq::platform::BaseDir;
using iq::platform::Files;

namespace {

// Gives each test its own folder with res and docs below it. SetUp makes only res; docs comes from
// constructing Files, and the pipe test depends on that because it puts entries there before any
// write.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("iq_files_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // gtest's seed is 0 unless tests are shuffled, so the folder name repeats between runs.
        // Whatever a crashed run left behind has to go first.
        fs::remove_all(root_);
        fs::create_directories(root_ / "res");
        files_ = std::make_unique<Files>(root_ / "res", root_ / "docs");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Names of every entry in the documents folder, temporary leftovers included.
    std::vector<std::string> docEntries() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(root_ / "docs"))
            out.push_back(e.path().filename().string());
        // directory_iterator gives no fixed order, and the tests compare whole lists.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root_;
    // Held by pointer so that the lock test can destroy it halfway through and release the folder.
    std::unique_ptr<Files> files_;
};

TEST_F(FilesTest, RoundTripKeepsBytesExactly) {
    // The explicit length carries the text past the NUL in its middle. 22 is the 21 characters
    // written plus the literal's own terminating NUL, so the data also ends in a zero byte.
    const std::string text = std::string("line1\nline2\r\n\0binary\xff", 22);
    ASSERT_TRUE(files_->writeText("data.txt", text, BaseDir::Documents));
    EXPECT_EQ(files_->readText("data.txt", BaseDir::Documents), text);
    EXPECT_TRUE(files_->exists("data.txt", BaseDir::Documents));

    // Replacing leaves only the new content and no temporary file beside it.
    ASSERT_TRUE(files_->writeText("data.txt", "second", BaseDir::Documents));
    EXPECT_EQ(files_->readText("data.txt", BaseDir::Documents), "second");
    EXPECT_EQ(docEntries(), std::vector<std::string>{"data.txt"});

    // An empty file is a file, not a missing one.
    ASSERT_TRUE(files_->writeText("empty.txt", "", BaseDir::Documents));
    EXPECT_EQ(files_->readText("empty.txt", BaseDir::Documents), "");

    EXPECT_TRUE(files_->remove("data.txt", BaseDir::Documents));
    EXPECT_FALSE(files_->exists("data.txt", BaseDir::Documents));
    EXPECT_FALSE(files_->readText("data.txt", BaseDir::Documents).has_value());
    // A second remove finds nothing and says so with false.
    EXPECT_FALSE(files_->remove("data.txt", BaseDir::Documents));
}

TEST_F(FilesTest, SubfoldersAreMadeOnWrite) {
    ASSERT_TRUE(files_->writeText("cache/feed/index.xml", "<x/>", BaseDir::Documents));
    EXPECT_EQ(files_->readText("cache/feed/index.xml", BaseDir::Documents), "<x/>");
}

// Makes a save fail in three ways, then checks once at the end that the earlier files are
// untouched. The error string is cleared between cases so that an old message cannot pass for a
// new one.
TEST_F(FilesTest, FailedWriteLeavesTheOldFileAndReportsWhy) {
    ASSERT_TRUE(files_->writeText("data.txt", "old", BaseDir::Documents));

    // The target's folder is a plain file: no temporary can be made there.
    ASSERT_TRUE(files_->writeText("blocker", "x", BaseDir::Documents));
    std::string error;
    EXPECT_FALSE(files_->writeText("blocker/data.txt", "new", BaseDir::Documents, &error));
    EXPECT_FALSE(error.empty());

    // A name too long for the file system fails before anything is replaced.
    error.clear();
    // 300 characters exceed the usual limit of 255 bytes for one name. The static function takes a
    // full path, so the name reaches the file system without going through pathFor.
    const fs::path longTarget = root_ / "docs" / std::string(300, 'a');
    EXPECT_FALSE(Files::writeFileAtomic(longTarget, "new", &error));
    EXPECT_FALSE(error.empty());

    // The target is a folder: the rename fails, the temporary is cleaned up.
    fs::create_directories(root_ / "docs" / "folder" / "inner");
    error.clear();
    EXPECT_FALSE(files_->writeText("folder", "new", BaseDir::Documents, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(root_ / "docs" / "folder"));

    EXPECT_EQ(files_->readText("data.txt", BaseDir::Documents), "old");
    // Comparing the full listing also catches a temporary file left behind by any of the failed
    // saves.
    EXPECT_EQ(docEntries(), (std::vector<std::string>{"blocker", "data.txt", "folder"}));
}

TEST_F(FilesTest, NamesThatLeaveTheirFolderAreRefused) {
    const fs::path outside = root_ / "outside.txt";
    // The second name goes down one folder and up two, so it ends beside docs although it does not
    // start with dots. The absolute path points to the same file, and the empty name would mean
    // the folder itself.
    const std::vector<std::string> names = {"../outside.txt", "a/../../outside.txt", "..",
                                            (root_ / "outside.txt").string(), ""};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        // An empty path is how pathFor refuses a name; callers have to test for it before using
        // the result.
        EXPECT_TRUE(files_->pathFor(name, BaseDir::Documents).empty());
        std::string error;
        EXPECT_FALSE(files_->writeText(name, "escaped", BaseDir::Documents, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(files_->readText(name, BaseDir::Resource).has_value());
        EXPECT_FALSE(files_->exists(name, BaseDir::Documents));
        EXPECT_FALSE(files_->remove(name, BaseDir::Documents));
    }
    // The refusals above are only return values; this shows that no write got out.
    EXPECT_FALSE(fs::exists(outside));
}

TEST_F(FilesTest, ResourceFolderIsReadOnly) {
    { std::ofstream(root_ / "res" / "settings.json") << "{}"; }
    EXPECT_EQ(files_->readText("settings.json", BaseDir::Resource), "{}");
    EXPECT_FALSE(files_->writeText("settings.json", "x", BaseDir::Resource));
    EXPECT_FALSE(files_->remove("settings.json", BaseDir::Resource));
    // Read again to show that the two refused calls changed nothing.
    EXPECT_EQ(files_->readText("settings.json", BaseDir::Resource), "{}");
}

TEST_F(FilesTest, AKilledWriterLeavesTheOldOrTheNewFileWhole) {
    // At 1 MiB a save takes long enough for the kill to land inside it, and since each text
    // repeats a single letter, a mixture or a short file matches neither.
    const std::string a(1 << 20, 'a'), b(1 << 20, 'b');
    ASSERT_TRUE(files_->writeText("data.txt", a, BaseDir::Documents));
    // Each round kills the child a little later, after 3.0, 4.7, 6.4, 8.1 and 9.8 ms, to hit
    // different points of a save.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The loop has no end, so the child never returns into gtest; only the kill stops it.
        if (child == 0) {
            // Saves over and over until it is killed somewhere in the middle of one.
            for (int i = 0;; ++i) files_->writeText("data.txt", i % 2 ? a : b, BaseDir::Documents);
        }
        ::usleep(static_cast<useconds_t>(3000 + round * 1700));
        ::kill(child, SIGKILL);
        // The child is reaped before the file is read, so no writer is still running during the
        // check.
        int status = 0;
        ::waitpid(child, &status, 0);
        auto text = files_->readText("data.txt", BaseDir::Documents);
        ASSERT_TRUE(text);
        EXPECT_TRUE(*text == a || *text == b) << "a torn file of " << text->size() << " bytes";
    }
}

TEST_F(FilesTest, ReadsAreBoundedAndSayWhatTheyFound) {
    using iq::platform::ReadStatus;
    const fs::path docs = root_ / "docs";
    ASSERT_TRUE(Files::writeFileAtomic(docs / "exact.txt", std::string(100, 'x')));
    // a sparse file far over the cap costs nothing to make and must not be read
    { std::ofstream(docs / "huge.txt"); }
    // Sets the length to 8 GiB without writing any data.
    fs::resize_file(docs / "huge.txt", 1ull << 33);
    fs::create_directories(docs / "folder.txt");
    struct Case {
        fs::path path;
        ReadStatus status;
        const char* says;
    };
    // The cap is inclusive: exactly 100 bytes under a cap of 100 is Ok. The last path goes below a
    // plain file, which the system reports as an error of its own and not as a missing file.
    const Case cases[] = {
        {docs / "exact.txt", ReadStatus::Ok, ""},
        {docs / "missing.txt", ReadStatus::Missing, "does not exist"},
        {docs / "huge.txt", ReadStatus::TooLarge, "larger than 100 bytes"},
        {"/dev/zero", ReadStatus::TooLarge, "larger than 100 bytes"},  // no size: read to the cap
        {docs / "folder.txt", ReadStatus::NotAFile, "is a folder"},
        {docs / "exact.txt" / "below", ReadStatus::Failed, "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        auto r = Files::read(c.path, 100);
        EXPECT_EQ(r.status, c.status);
        // For the Ok case says is empty, and an empty string is found in any text, so this line
        // checks nothing there.
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        // A missing file does not count as unreadable, so a caller can tell a first start from a
        // file that is there but cannot be used.
        EXPECT_EQ(r.unreadable(), c.status != ReadStatus::Ok && c.status != ReadStatus::Missing);
        if (c.status == ReadStatus::Ok)
            EXPECT_EQ(r.text, std::string(100, 'x'));
        else
            EXPECT_TRUE(r.text.empty());
    }
    // readText folds every failure into an empty optional; callers that need the reason use read
    // or readIn.
    EXPECT_FALSE(files_->readText("huge.txt", BaseDir::Documents, 100));
    EXPECT_EQ(files_->readText("exact.txt", BaseDir::Documents, 100), std::string(100, 'x'));
}

TEST_F(FilesTest, OneGameAtATimeOwnsTheDocumentsFolder) {
    ASSERT_TRUE(files_->lockDocuments());
    ASSERT_TRUE(files_->writeText("data.txt", "first", BaseDir::Documents));

    // Both holders live in one process, so the lock must conflict between two Files objects. A
    // lock owned by the process as a whole, such as one from fcntl, would be granted twice.
    auto second = std::make_unique<Files>(root_ / "res", root_ / "docs");
    EXPECT_FALSE(second->lockDocuments());
    EXPECT_FALSE(second->documentsWritable());
    std::string error;
    EXPECT_FALSE(second->writeText("data.txt", "second", BaseDir::Documents, &error));
    EXPECT_NE(error.find("another game is using"), std::string::npos) << error;
    EXPECT_FALSE(second->remove("data.txt", BaseDir::Documents));
    // Moving a file aside changes the folder too, so it is refused like a write.
    EXPECT_FALSE(second->moveAside("data.txt"));
    EXPECT_EQ(second->readText("data.txt", BaseDir::Documents), "first");  // reading is fine
    EXPECT_TRUE(second->writeText("scratch.txt", "t", BaseDir::Temporary));
    // TearDown clears only root_, so the scratch file is deleted here.
    fs::remove(second->pathFor("scratch.txt", BaseDir::Temporary));
    EXPECT_EQ(files_->readText("data.txt", BaseDir::Documents), "first");

    // the lock goes with its holder
    files_.reset();
    // The object that was refused earlier may ask again, and success makes it able to write.
    EXPECT_TRUE(second->lockDocuments());
    EXPECT_TRUE(second->writeText("data.txt", "second", BaseDir::Documents));
    EXPECT_EQ(docEntries(), std::vector<std::string>{"data.txt"});  // no lock file is left
}

// A pipe, a device or a socket named like one of the game's files is refused at once: the
// open of a pipe with no writer would wait for ever. Each read runs in a child that is
// given five seconds.
TEST_F(FilesTest, FilesOfTheGamesFoldersThatAreNoPlainFilesAreRefusedWithoutWaiting) {
    using iq::platform::ReadStatus;
    const fs::path docs = root_ / "docs";
    ASSERT_EQ(::mkfifo((docs / "data.txt").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((docs / "settings.json").c_str(), 0600), 0);
    // The link itself sits in docs but leads to a device, so the check has to look at what the
    // link resolves to.
    fs::create_symlink("/dev/zero", docs / "social.json");
    for (const char* name : {"data.txt", "settings.json", "social.json"}) {
        SCOPED_TRACE(name);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child answers through its exit status, since a gtest failure recorded there would
        // never reach the parent. It leaves by _exit so that TearDown does not delete the folder
        // the parent still uses.
        if (child == 0) {
            auto r = files_->readIn(name, BaseDir::Documents, 1024);
            const bool refused = r.status == ReadStatus::NotAFile && r.unreadable() &&
                                 r.error.find("not a plain file") != std::string::npos;
            ::_exit(refused ? 0 : 1);
        }
        int status = 0;
        pid_t done = 0;
        // With WNOHANG waitpid returns 0 while the child is running; 500 rounds of 10 ms make the
        // five seconds.
        for (int i = 0; i < 500 && done == 0; ++i) {
            done = ::waitpid(child, &status, WNOHANG);
            if (done == 0) ::usleep(10000);
        }
        // A stuck child is killed and reaped, and the loop goes on to the next name because its
        // status says nothing about a refusal.
        if (done == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the read waited on " << name;
            continue;
        }
        // A child that died from a signal fails here as well, not only one that returned 1.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // A path the user names (an input file) may still be a device.
    EXPECT_EQ(Files::read("/dev/zero", 100).status, ReadStatus::TooLarge);
}

TEST_F(FilesTest, AnUnreadableFileMovesAsideWithoutReplacingAnEarlierOne) {
    ASSERT_TRUE(files_->writeText("data.txt", "first", BaseDir::Documents));
    EXPECT_EQ(files_->moveAside("data.txt"), "data.txt.unreadable");
    ASSERT_TRUE(files_->writeText("data.txt", "second", BaseDir::Documents));
    // The first name is taken, so numbering starts at 2; the reads below show that each copy kept
    // its own content.
    EXPECT_EQ(files_->moveAside("data.txt"), "data.txt.unreadable.2");
    EXPECT_EQ(files_->readText("data.txt.unreadable", BaseDir::Documents), "first");
    EXPECT_EQ(files_->readText("data.txt.unreadable.2", BaseDir::Documents), "second");
    EXPECT_FALSE(files_->moveAside("data.txt"));  // nothing there
}

TEST(FilesNames, PlainFileNames) {
    struct Case {
        // A std::string and not a char pointer, so that the last case can carry a NUL inside its
        // five characters.
        std::string name;
        bool plain;
    };
    // Only the exact names "." and ".." are refused for their dots, so "..hidden" passes. A
    // backslash is refused like a slash, although POSIX allows it in names, and so are control
    // characters such as a line break.
    const Case cases[] = {
        {"index.xml", true},
        {"Block Star_icon.png", true},
        {"..hidden", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b.png", false},
        {"/etc/passwd", false},
        {"..\\x", false},
        {"bad\nname", false},
        {std::string("nul\0x", 5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Files::isPlainFileName(c.name), c.plain);
    }
}

}  // namespace
