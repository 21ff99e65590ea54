/*
 * Tests PreferenceStore, a key-value store of integers and strings kept in an SQLite file. Most
 * tests write through one store, let its scope end so that the file is closed, and then open the
 * file again to see what really lasted. Others work on the file behind the store's back, with raw
 * bytes or a second SQLite connection, to provoke failed writes and files it must move aside. The
 * last test forks a writer, kills it in mid-work and compares the file with the writes it had
 * reported. The fixture gives each test its own path and a log capture whose counts add up until
 * cleared.
 */
#include "platform/engine/PreferenceStore.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"

namespace rc {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Binary mode keeps the bytes exact for comparisons. A missing file gives an empty string, the
// same as an empty file.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // Replaces the whole content; the stream's destructor flushes and closes the file, so the
    // bytes are there when the function returns.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

fs::path Aside(const fs::path& file, int n) {
    // Appends to the full name instead of replacing the extension: prefs.sqlite becomes
    // prefs.sqlite.corrupt-1.
    return fs::path(file.string() + ".corrupt-" + std::to_string(n));
}

// Runs SQL on the file through a connection of its own, as another program would.
void RawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves this helper alone; the calling test runs on, marked as failed.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(result, SQLITE_OK) << (message ? message : "") << " in " << sql;
    sqlite3_free(message);
    // Closing here means that no lock or open connection is left when a store opens the file next.
    sqlite3_close(db);
}

// Each test gets its own folder; the store sits one folder deeper so that creating parents is exercised.
class PreferenceStoreFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite, test name and process id make the folder unique, so that tests running in
        // parallel do not meet.
        base = rc::testing::ScratchDir() / ("rc_prefs_" + std::string(info->test_suite_name()) + "." +
                                            info->name() + "." + std::to_string(getpid()));
        // Clears what a crashed run may have left under the same name. Nothing is created here, so
        // a store on `file` has to make both folders itself.
        fs::remove_all(base);
        file = base / "data" / "prefs.sqlite";
    }
    void TearDown() override { fs::remove_all(base); }

    // Opens a fresh store and reads what the file holds. Integers come back as decimal text. It
    // also works while another store has the file open, and then shows what that one has already
    // committed.
    Entries Reopened() const { return PreferenceStore(file).Entries(); }

    fs::path base;
    fs::path file;
    // Lives as long as the test, so its counts cover every store the test opens, including those
    // made by helpers.
    LogCapture log;
};

using PreferenceStoreValues = PreferenceStoreFiles;

TEST_F(PreferenceStoreValues, SurviveClosingAndReopening) {
    const std::vector<std::pair<std::string, int32_t>> ints = {
        {"zero", 0},
        {"minusOne", -1},
        {"min", std::numeric_limits<int32_t>::min()},
        {"max", std::numeric_limits<int32_t>::max()},
    };
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"quotes", "it's \"quoted\" `and` \\escaped\\"},
        {"unicode", "Zürich \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x9A\x80"},
        {"notUtf8", "\xFF\xFE\xC0\x80"},
        {"newlines", "line one\nline two\r\n\t"},
        {"long", std::string(100000, 'x')},
    };
    {
        PreferenceStore store(file);
        EXPECT_TRUE(store.IsPersistent());
        for (const auto& [key, value] : ints) store.SetInt(key, value);
        for (const auto& [key, value] : strings) store.SetString(key, value);
        // An empty key is a key like any other, and an empty view stores an empty string, not nothing.
        store.SetInt(std::string_view(), 42);
        store.SetString("emptyView", std::string_view());
    }
    const PreferenceStore store(file);
    for (const auto& [key, value] : ints) {
        EXPECT_TRUE(store.HasKey(key)) << key;
        // The default 7 is none of the stored values, so a lookup that falls back to it is
        // noticed.
        EXPECT_EQ(store.GetInt(key, 7), value) << key;
    }
    for (const auto& [key, value] : strings) {
        EXPECT_TRUE(store.HasKey(key)) << key;
        EXPECT_EQ(store.GetString(key, "default"), value) << key;
    }
    EXPECT_EQ(store.GetInt(""), 42);
    EXPECT_TRUE(store.HasKey("emptyView"));
    EXPECT_EQ(store.GetString("emptyView", "default"), "");
    // 4 integers, 6 strings, the empty key and emptyView: 12 entries, so no key was lost or stored
    // twice.
    EXPECT_EQ(store.Entries().size(), ints.size() + strings.size() + 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(PreferenceStoreValues, TheOtherTypeOrAnAbsentKeyGivesTheDefault) {
    {
        PreferenceStore store(file);
        store.SetInt("number", 5);
        store.SetString("text", "12");
        // The second write changes the key's type as well as its value: afterwards the string is
        // gone and GetString returns its default.
        store.SetString("switched", "was text");
        store.SetInt("switched", 9);
    }
    const PreferenceStore store(file);
    EXPECT_EQ(store.GetString("number", "fallback"), "fallback");
    EXPECT_EQ(store.GetInt("text", -3), -3);  // no parsing of digits
    EXPECT_EQ(store.GetInt("switched"), 9);
    EXPECT_EQ(store.GetString("switched", "fallback"), "fallback");
    EXPECT_FALSE(store.HasKey("absent"));
    EXPECT_EQ(store.GetInt("absent", 11), 11);
    EXPECT_EQ(store.GetString("absent", "fallback"), "fallback");
    EXPECT_EQ(store.GetInt("absent"), 0);
    EXPECT_EQ(store.GetString("absent"), "");
}

TEST_F(PreferenceStoreValues, DeletionsLast) {
    {
        PreferenceStore store(file);
        store.SetInt("a", 1);
        store.SetString("b", "two");
        store.SetInt("c", 3);
        store.DeleteKey("b");
        // Deleting an absent key is no error; the count at the end of the test confirms it.
        store.DeleteKey("never there");
        EXPECT_FALSE(store.HasKey("b"));
    }
    EXPECT_EQ(Reopened(), (Entries{{"a", "1"}, {"c", "3"}}));
    {
        PreferenceStore store(file);
        store.DeleteAll();
        EXPECT_TRUE(store.Entries().empty());
    }
    {
        // Opened again to see that DeleteAll emptied the file and not just the open store, and
        // that the emptied file still takes new keys.
        PreferenceStore store(file);
        EXPECT_TRUE(store.Entries().empty());
        store.SetInt("after", 4);
    }
    EXPECT_EQ(Reopened(), (Entries{{"after", "4"}}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PreferenceStoreValues, EntriesAreSortedByKeyBytes) {
    {
        PreferenceStore store(file);
        // Inserted out of order, so neither insertion order nor a sort that ignores case or reads
        // numbers can give the expected list.
        for (const char* key : {"b", "\xC3\xA9", "a", "B", "ab", "\x7F", "a\x01", "10", "9"})
            store.SetInt(key, 1);
        store.SetString("", "first");
        // Overwrites a key that exists: it must appear once, with the new value.
        store.SetInt("ab", -5);
    }
    // Bytes compare as unsigned: 0x7F comes before 0xC3, where signed characters would put 0xC3
    // first. "10" precedes "9" as text, capitals precede small letters, and a key precedes its own
    // extensions.
    const Entries expected = {{"", "first"},  {"10", "1"},  {"9", "1"}, {"B", "1"},    {"a", "1"},
                              {"a\x01", "1"}, {"ab", "-5"}, {"b", "1"}, {"\x7F", "1"}, {"\xC3\xA9", "1"}};
    EXPECT_EQ(Reopened(), expected);
}

TEST_F(PreferenceStoreValues, InjectionShapedKeysAreJustKeys) {
    const std::vector<std::string> keys = {
        "a'); DROP TABLE prefs;--", "' OR '1'='1", "\"; DELETE FROM prefs; --", "?1", "%", "_", "*",
    };
    {
        PreferenceStore store(file);
        for (const std::string& key : keys) store.SetString(key, key);
        store.SetInt("bystander", 1);
        // With a pattern match or spliced SQL these would reach other rows.
        store.DeleteKey("%");
        store.DeleteKey("' OR '1'='1");
    }
    // Of the 7 odd keys the two deleted ones drop out, which leaves 5 and the bystander.
    Entries expected = {{"bystander", "1"}};
    for (const std::string& key : keys) {
        if (key != "%" && key != "' OR '1'='1") expected.emplace_back(key, key);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Reopened(), expected);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PreferenceStoreValues, NulBytesAreRefused) {
    PreferenceStore store(file);
    store.SetString("name", "kept");
    // The length is given because a view made from the bare literal would end at the NUL and be a
    // valid key "a".
    store.SetInt(std::string_view("a\0b", 3), 1);
    store.SetString("name", std::string_view("x\0y", 3));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_FALSE(store.HasKey(std::string_view("a\0b", 3)));
    // The key was refused, not cut off at the NUL and stored under its first part.
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetString("name"), "kept");
    // The first store is still open here, so this also shows that its write reached the file
    // without waiting for the close.
    EXPECT_EQ(Reopened(), (Entries{{"name", "kept"}}));
}

// Triggers added by another connection make every write fail inside SQLite while the store is open.
TEST_F(PreferenceStoreValues, AFailedWriteIsReportedAndNotShown) {
    PreferenceStore store(file);
    store.SetInt("kept", 1);
    // SQLite runs triggers once per affected row, so the delete trigger needs the row "kept" to
    // fire on; a delete that matches nothing would succeed.
    RawExec(file,
            "CREATE TRIGGER noInsert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'injected'); END;"
            "CREATE TRIGGER noDelete BEFORE DELETE ON prefs BEGIN SELECT RAISE(ABORT, 'injected'); END;");

    store.SetInt("kept", 2);
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "'kept'"));
    store.SetString("added", "x");
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "'added'"));
    store.DeleteKey("kept");
    store.DeleteAll();
    // Two refused sets and two refused deletes, one error each.
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "injected"));

    // The open store keeps answering with what the file holds: the old value 1, not the 2 that
    // failed.
    EXPECT_EQ(store.GetInt("kept"), 1);
    EXPECT_FALSE(store.HasKey("added"));
    EXPECT_EQ(store.Entries(), (Entries{{"kept", "1"}}));
}

TEST_F(PreferenceStoreFiles, NoFileMeansMemoryOnly) {
    // A regular file where the data folder should be: neither the folder nor the store can be made.
    fs::create_directories(base);
    WriteBytes(base / "data", "not a folder");
    {
        PreferenceStore store(file);
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Mentions(LogLevel::Error, file.string()));
        EXPECT_TRUE(log.Mentions(LogLevel::Error, "memory only"));
        store.SetInt("a", 1);
        store.SetString("b", "two");
        store.DeleteKey("a");
        EXPECT_EQ(store.Entries(), (Entries{{"b", "two"}}));
    }
    // The obstacle is left as it was: the store neither deletes nor replaces it.
    EXPECT_EQ(ReadBytes(base / "data"), "not a folder");

    log.Clear();
    // SQLite's own name for a database in memory. Memory was asked for here, so the store is not
    // persistent and logs nothing, unlike the fallback above.
    PreferenceStore asked(":memory:");
    EXPECT_FALSE(asked.IsPersistent());
    asked.SetInt("a", 3);
    EXPECT_EQ(asked.GetInt("a"), 3);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(fs::exists(":memory:"));
}

struct BadFile {
    // The name labels failures and also serves as the case's folder name, so it must be unique and
    // valid in a path.
    const char* name;
    // Puts the bad file at the given path; the caller creates the parent folder first.
    std::function<void(const fs::path&)> make;
};

// A good store holding a few keys, closed again so that everything sits in the main file.
void MakeStore(const fs::path& file) {
    PreferenceStore store(file);
    // 20 values of 100 bytes give 2000 bytes of content, so the table has real rows for a case to
    // damage.
    for (int i = 0; i < 20; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
}

TEST_F(PreferenceStoreFiles, AnUnreadableFileIsMovedAsideAndReplaced) {
    const std::vector<BadFile> cases = {
        {"garbage", [](const fs::path& f) { WriteBytes(f, std::string(8192, '\x5A') + "not a database"); }},
        {"foreign schema",
         [](const fs::path& f) {
             RawExec(f,
                     "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores "
                     "VALUES ('ann', 3);");
         }},
        {"prefs table of another shape",
         [](const fs::path& f) {
             // The table name is right and the version is not the newer one used below, so the
             // table's shape is left to give the file away.
             RawExec(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); PRAGMA user_version = 1;");
         }},
        {"extra table next to ours",
         [](const fs::path& f) {
             MakeStore(f);
             RawExec(f, "CREATE TABLE other (x);");
         }},
        {"newer schema version",
         [](const fs::path& f) {
             MakeStore(f);
             RawExec(f, "PRAGMA user_version = 2;");
         }},
        {"damaged table page",
         [](const fs::path& f) {
             MakeStore(f);
             std::string bytes = ReadBytes(f);
             // Ensures that there is a second block of 4096 bytes to overwrite. A failure here
             // leaves just the lambda.
             ASSERT_GE(bytes.size(), 8192u);
             // Leaves the first 4096 bytes, with SQLite's header, intact: the file still looks
             // like a database, and the damage lies behind them.
             bytes.replace(4096, 4096, std::string(4096, '\xA7'));
             WriteBytes(f, bytes);
         }},
    };
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.name);
        const fs::path caseFile = base / bad.name / "prefs.sqlite";
        fs::create_directories(caseFile.parent_path());
        bad.make(caseFile);
        // Taken before the store sees the file, to compare with the copy moved aside.
        const std::string bytes = ReadBytes(caseFile);
        log.Clear();
        {
            PreferenceStore store(caseFile);
            EXPECT_TRUE(store.IsPersistent());
            EXPECT_TRUE(store.Entries().empty());
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            // The closing quote matters: the moved copy's path begins with the same text but goes
            // on with ".corrupt-1", so this matches the original path alone.
            EXPECT_TRUE(log.Mentions(LogLevel::Error, caseFile.string() + "'"));
            EXPECT_TRUE(log.Mentions(LogLevel::Error, Aside(caseFile, 1).string()));
            store.SetInt("fresh", 1);
        }
        EXPECT_EQ(ReadBytes(Aside(caseFile, 1)), bytes);  // moved untouched
        log.Clear();
        // The replacement must itself be a good store: it opens without an error and holds the key
        // written after the move.
        EXPECT_EQ(PreferenceStore(caseFile).Entries(), (Entries{{"fresh", "1"}}));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
}

TEST_F(PreferenceStoreFiles, CopiesAsideNeverOverwriteOneAnother) {
    fs::create_directories(file.parent_path());
    WriteBytes(file, "first garbage");
    // SQLite keeps its write-ahead log beside the database under this suffix. Left behind, an old
    // log would lie next to the new database file.
    WriteBytes(fs::path(file.string() + "-wal"), "its log");
    { PreferenceStore store(file); }
    WriteBytes(file, "second garbage");
    {
        PreferenceStore store(file);
        // Number 1 is taken by the first copy, so the second gets 2.
        EXPECT_TRUE(log.Mentions(LogLevel::Error, Aside(file, 2).string()));
        store.SetInt("works", 1);
    }
    EXPECT_EQ(ReadBytes(Aside(file, 1)), "first garbage");
    // The log moves under the copy's new name, so that the pair still belongs together.
    EXPECT_EQ(ReadBytes(fs::path(Aside(file, 1).string() + "-wal")), "its log");
    EXPECT_EQ(ReadBytes(Aside(file, 2)), "second garbage");
    EXPECT_FALSE(fs::exists(Aside(file, 3)));
    EXPECT_EQ(Reopened(), (Entries{{"works", "1"}}));
}

bool ReadReport(int fd, int32_t& report) {
    char* at = reinterpret_cast<char*>(&report);
    std::size_t left = sizeof report;
    while (left > 0) {
        // A pipe may deliver fewer bytes than asked for, so reading goes on until the whole
        // integer is in. End of file and errors both give false, possibly with `report` half
        // written; callers use it after true alone.
        const ssize_t got = read(fd, at, left);
        if (got <= 0) return false;
        at += got;
        left -= static_cast<std::size_t>(got);
    }
    return true;
}

// Kills and reaps the child whatever way the test leaves.
struct Child {
    pid_t pid;
    ~Child() {
        // Zero marks a child already reaped and -1 a failed fork. Without this test kill would
        // signal the whole process group for 0, or every process it may reach for -1.
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

TEST_F(PreferenceStoreFiles, AKilledWriterLeavesEveryKeyAtItsOldOrNewValue) {
    constexpr int kKeys = 7;
    // Write i of a round goes to key i % kKeys, whose values count up within the round.
    const auto key = [](int32_t i) { return "k" + std::to_string(i % kKeys); };
    const auto value = [](int round, int32_t i) { return round * 1000000 + i / kKeys + 1; };

    std::map<std::string, std::string> before;  // what the previous round left
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Kills after 50, 450 and 850 reports, so that the rounds stop the writer at different
        // depths.
        const int reportsBeforeKill = 50 + 400 * round;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        Child child{fork()};
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            close(fds[0]);
            // Opened after the fork, because an SQLite connection must not be carried from one
            // process into another.
            PreferenceStore store(file);
            for (int32_t i = 0;; ++i) {
                store.SetInt(key(i), value(round, i));
                // The report goes out after SetInt has returned, so each number read by the parent
                // stands for a finished write. _exit ends the child without running the test's
                // destructors or the framework's code.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        // The parent must drop its copy of the write end; otherwise the pipe never reaches end of
        // file and the draining loop below waits forever.
        close(fds[1]);
        int32_t last = -1;
        int32_t report = 0;
        for (int n = 0; n < reportsBeforeKill && ReadReport(fds[0], report); ++n) last = report;
        // Numbers start at 0, so 50 reports end with 49.
        ASSERT_EQ(last, reportsBeforeKill - 1) << "the writer stopped early";
        kill(child.pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
        // Already reaped: the destructor must not signal this id again, as the system may have
        // given it to another process.
        child.pid = 0;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        while (ReadReport(fds[0], report)) last = report;
        close(fds[0]);

        // Reports still in the pipe after the kill were drained first, so `last` is the newest
        // write known to be finished. Replaying writes 0 to `last` over the previous state gives
        // the least the file must hold.
        std::map<std::string, std::string> old = before;
        for (int32_t i = 0; i <= last; ++i) old[key(i)] = std::to_string(value(round, i));
        std::map<std::string, std::string> next = old;
        // The kill may fall between a write and its report, so one more write may have landed. If
        // `last` is 49 in round 0, that is write 50: k1 becomes 8.
        next[key(last + 1)] = std::to_string(value(round, last + 1));

        const PreferenceStore store(file);
        const Entries entries = store.Entries();
        const std::map<std::string, std::string> now(entries.begin(), entries.end());
        // Whole maps are compared, so a lost key, an older value or a half-done write fails, not
        // just a wrong newest one.
        EXPECT_TRUE(now == old || now == next) << "after " << last + 1 << " reported writes";
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_FALSE(fs::exists(Aside(file, 1)));
        // Takes what was found, not `old`, because the unreported write may be in the file and the
        // next round builds on it.
        before = now;
    }
}

}  // namespace
}  // namespace rc
