/*
 * Runs PreferenceStore on real SQLite files in a scratch folder of each test's own. The usual path
 * is to write through one store, close it by leaving its scope, and open another to see what
 * reached the disk. Further tests hand it files that are damaged, foreign, newer or not writable,
 * make writes fail inside SQLite, and kill a writing process. They compare file bytes and captured
 * log lines, because which file is moved, kept or reported matters as much as the values.
 */
#include "platform/services/PreferenceStore.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace rc {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same here.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream closes on return, so the bytes are there for whoever opens
// the file next. The parent folder must exist.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The name a store gives to a file it moves away: the suffix follows the whole name, as in
// prefs.sqlite.corrupt-1.
fs::path Aside(const fs::path& file, int n) {
    return fs::path(file.string() + ".corrupt-" + std::to_string(n));
}

// Runs SQL on the file through a connection of its own, as another program would.
void RawExec(const fs::path& file, const std::string& sql) {
    // The assertion returns from this helper only; the calling test goes on with a failure
    // recorded.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(result, SQLITE_OK) << (message ? message : "") << " in " << sql;
    // The message stays null when the SQL succeeds, and sqlite3_free accepts null.
    sqlite3_free(message);
    sqlite3_close(db);
}

// Each test gets its own folder; the store sits one folder deeper so that creating parents is exercised.
class PreferenceStoreFiles : public ::testing::Test {
protected:
    // The folder name holds suite, test and process id, so tests running side by side do not meet.
    // The folder is emptied but not created: a test that puts files there must create it first.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base = rc::testing::ScratchDir() / ("rc_prefs_" + std::string(info->test_suite_name()) + "." +
                                            info->name() + "." + std::to_string(getpid()));
        fs::remove_all(base);
        file = base / "data" / "prefs.sqlite";
    }
    void TearDown() override { fs::remove_all(base); }

    // Opens a second, temporary store on the file, so the result comes from the disk and not from
    // what another store holds in memory.
    Entries Reopened() const { return PreferenceStore(file).Entries(); }

    fs::path base;
    fs::path file;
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
    // Text is stored byte for byte: quotes, line ends and bytes that are not valid UTF-8 must come
    // back unchanged.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"quotes", "it's \"quoted\" `and` \\escaped\\"},
        {"unicode", "Zürich \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x9A\x80"},
        {"notUtf8", "\xFF\xFE\xC0\x80"},
        {"newlines", "line one\nline two\r\n\t"},
        {"long", std::string(100000, 'x')},
    };
    {
        // The inner scope closes this store before the next one opens the file.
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
        // The default 7 is none of the stored numbers, so a lost value cannot pass for a stored
        // one.
        EXPECT_EQ(store.GetInt(key, 7), value) << key;
    }
    for (const auto& [key, value] : strings) {
        EXPECT_TRUE(store.HasKey(key)) << key;
        EXPECT_EQ(store.GetString(key, "default"), value) << key;
    }
    EXPECT_EQ(store.GetInt(""), 42);
    EXPECT_TRUE(store.HasKey("emptyView"));
    EXPECT_EQ(store.GetString("emptyView", "default"), "");
    // The 2 are the empty key and "emptyView".
    EXPECT_EQ(store.Entries().size(), ints.size() + strings.size() + 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// A key holds one value of one type. Setting "switched" as a number replaces its text, and reading
// it as text then gives the default.
TEST_F(PreferenceStoreValues, TheOtherTypeOrAnAbsentKeyGivesTheDefault) {
    {
        PreferenceStore store(file);
        store.SetInt("number", 5);
        store.SetString("text", "12");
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
        // Deleting a key that is not there is no error; the error count at the end covers this
        // call too.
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
        PreferenceStore store(file);
        EXPECT_TRUE(store.Entries().empty());
        store.SetInt("after", 4);
    }
    EXPECT_EQ(Reopened(), (Entries{{"after", "4"}}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Keys compare as unsigned bytes: "10" comes before "9", "B" before "a", a key before its longer
// forms, and \xC3 after \x7F, which a signed comparison would turn round.
TEST_F(PreferenceStoreValues, EntriesAreSortedByKeyBytes) {
    {
        PreferenceStore store(file);
        for (const char* key : {"b", "\xC3\xA9", "a", "B", "ab", "\x7F", "a\x01", "10", "9"})
            store.SetInt(key, 1);
        // "ab" is set a second time below and must replace its row, not add another.
        store.SetString("", "first");
        store.SetInt("ab", -5);
    }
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
    Entries expected = {{"bystander", "1"}};
    for (const std::string& key : keys) {
        if (key != "%" && key != "' OR '1'='1") expected.emplace_back(key, key);
    }
    // The store lists entries by key, so the expected list needs the same order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Reopened(), expected);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PreferenceStoreValues, NulBytesAreRefused) {
    PreferenceStore store(file);
    store.SetString("name", "kept");
    // The length is given because a plain C string would end at the NUL and the store would see
    // just "a".
    store.SetInt(std::string_view("a\0b", 3), 1);
    store.SetString("name", std::string_view("x\0y", 3));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_FALSE(store.HasKey(std::string_view("a\0b", 3)));
    // The key must not be stored cut off at the NUL either.
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetString("name"), "kept");
    // This opens the file a second time while the first store is still open.
    EXPECT_EQ(Reopened(), (Entries{{"name", "kept"}}));
}

// Triggers added by another connection make every write fail inside SQLite while the store is open.
TEST_F(PreferenceStoreValues, AFailedWriteIsReportedAndNotShown) {
    PreferenceStore store(file);
    store.SetInt("kept", 1);
    // Both triggers abort the statement, so inserts, overwrites and deletions fail with the text
    // "injected" while reads go on working.
    RawExec(file,
            "CREATE TRIGGER noInsert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'injected'); END;"
            "CREATE TRIGGER noDelete BEFORE DELETE ON prefs BEGIN SELECT RAISE(ABORT, 'injected'); END;");

    store.SetInt("kept", 2);
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "'kept'"));
    store.SetString("added", "x");
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "'added'"));
    store.DeleteKey("kept");
    store.DeleteAll();
    // One error for each of the four failed changes: two sets, one key deletion and DeleteAll.
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "injected"));

    // Reads must agree with the file, so a value that could not be written is not shown as if it
    // had been.
    EXPECT_EQ(store.GetInt("kept"), 1);
    EXPECT_FALSE(store.HasKey("added"));
    EXPECT_EQ(store.Entries(), (Entries{{"kept", "1"}}));
}

TEST_F(PreferenceStoreFiles, NoFileMeansMemoryOnly) {
    // A regular file where the data folder should be: neither the folder nor the store can be made.
    fs::create_directories(base);
    WriteBytes(base / "data", "not a folder");
    {
        // Opening still succeeds, with one error naming the path, and the store then works for the
        // session without a file.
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
    EXPECT_EQ(ReadBytes(base / "data"), "not a folder");

    // The error above would spoil the check below that an asked-for memory store logs nothing.
    log.Clear();
    PreferenceStore asked(":memory:");
    EXPECT_FALSE(asked.IsPersistent());
    asked.SetInt("a", 3);
    EXPECT_EQ(asked.GetInt("a"), 3);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(fs::exists(":memory:"));
}

// One way to prepare a file. The name also serves as the case's folder; `make` gets a path whose
// parent already exists.
struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
};

// A good store holding a few keys, closed again so that everything sits in the main file.
void MakeStore(const fs::path& file) {
    PreferenceStore store(file);
    for (int i = 0; i < 20; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
}

TEST_F(PreferenceStoreFiles, AnUnreadableFileIsMovedAsideAndReplaced) {
    const std::vector<BadFile> cases = {
        {"garbage", [](const fs::path& f) { WriteBytes(f, std::string(8192, '\x5A') + "not a database"); }},
        {"foreign schema",
         [](const fs::path& f) {
             // A sound SQLite database that belongs to something else: it opens without error, so
             // only its schema gives it away.
             RawExec(f,
                     "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores "
                     "VALUES ('ann', 3);");
         }},
        {"prefs table of another shape",
         [](const fs::path& f) {
             // Version number and table name fit, but the columns do not, so neither of them alone
             // may be trusted.
             RawExec(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); PRAGMA user_version = 1;");
         }},
        {"extra table next to ours",
         [](const fs::path& f) {
             MakeStore(f);
             RawExec(f, "CREATE TABLE other (x);");
         }},
        {"damaged table page",
         [](const fs::path& f) {
             MakeStore(f);
             std::string bytes = ReadBytes(f);
             ASSERT_GE(bytes.size(), 8192u);
             // With SQLite's default page size of 4096 bytes this overwrites the second page. The
             // first, with the header and schema, stays whole, so the damage appears only when the
             // rows are read.
             bytes.replace(4096, 4096, std::string(4096, '\xA7'));
             WriteBytes(f, bytes);
         }},
    };
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.name);
        const fs::path caseFile = base / bad.name / "prefs.sqlite";
        fs::create_directories(caseFile.parent_path());
        bad.make(caseFile);
        const std::string bytes = ReadBytes(caseFile);
        // Preparing some cases opens a store, so its log lines must not count for the one under
        // test.
        log.Clear();
        {
            PreferenceStore store(caseFile);
            EXPECT_TRUE(store.IsPersistent());
            EXPECT_TRUE(store.Entries().empty());
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            // The closing quote matters: the path of the moved copy starts with the same text, so
            // the bare path would match even if only the copy were named.
            EXPECT_TRUE(log.Mentions(LogLevel::Error, caseFile.string() + "'"));
            EXPECT_TRUE(log.Mentions(LogLevel::Error, Aside(caseFile, 1).string()));
            store.SetInt("fresh", 1);
        }
        EXPECT_EQ(ReadBytes(Aside(caseFile, 1)), bytes);  // moved untouched
        log.Clear();
        // The replacement is an ordinary store: it opens without an error and keeps what was
        // written.
        EXPECT_EQ(PreferenceStore(caseFile).Entries(), (Entries{{"fresh", "1"}}));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
}

TEST_F(PreferenceStoreFiles, CopiesAsideNeverOverwriteOneAnother) {
    fs::create_directories(file.parent_path());
    WriteBytes(file, "first garbage");
    // A log left behind would be taken for the new database's own, so it must move away with its
    // main file.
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
    // The side file keeps SQLite's naming after the move: prefs.sqlite.corrupt-1-wal belongs to
    // prefs.sqlite.corrupt-1.
    EXPECT_EQ(ReadBytes(fs::path(Aside(file, 1).string() + "-wal")), "its log");
    EXPECT_EQ(ReadBytes(Aside(file, 2)), "second garbage");
    EXPECT_FALSE(fs::exists(Aside(file, 3)));
    EXPECT_EQ(Reopened(), (Entries{{"works", "1"}}));
}

// Reads one whole number from the pipe, in pieces if need be. It gives false at the end of the
// pipe or on an error; `report` may then be partly overwritten and must not be used.
bool ReadReport(int fd, int32_t& report) {
    char* at = reinterpret_cast<char*>(&report);
    std::size_t left = sizeof report;
    while (left > 0) {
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
        // Zero marks a child already reaped, and also the child's own copy after fork. The guard
        // is vital: kill with 0 would hit the whole process group, and with -1 every process it
        // may signal.
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

// Every file in the folder with its bytes: what a store that must change nothing has to leave as it was.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename()] = ReadBytes(entry);
    return files;
}

// Must stay in step with MakeStore. The sort puts "key10" before "key2", as the store lists them.
Entries StoreEntries() {
    Entries entries;
    for (int i = 0; i < 20; ++i) entries.emplace_back("key" + std::to_string(i), std::string(100, 'v'));
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Makes the system open every main database file for reading only, as it does for a file the process may not
// write (its mode, its file system), whoever runs the test: root may write a file whatever its mode says.
class ReadOnlyDatabaseFiles {
public:
    // Copies the default VFS and replaces only its open call. `base_` must be declared before
    // `vfs_`, which is initialised from it.
    ReadOnlyDatabaseFiles() : base_(sqlite3_vfs_find(nullptr)), vfs_(*base_) {
        vfs_.zName = "rc-read-only-database-files";
        vfs_.pAppData = base_;
        vfs_.xOpen = &Open;
        // The 1 makes this the default, so stores opened from now on go through it without being
        // told.
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~ReadOnlyDatabaseFiles() {
        // SQLite keeps a pointer to `vfs_`, so it must be unregistered before the object goes, and
        // databases opened through it must be closed by then. The former default is then put back.
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
    }
    // A copy would have another address than the one registered with SQLite.
    ReadOnlyDatabaseFiles(const ReadOnlyDatabaseFiles&) = delete;
    ReadOnlyDatabaseFiles& operator=(const ReadOnlyDatabaseFiles&) = delete;

private:
    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
        // Only main database files lose write access; logs and journals open as asked. Create is
        // cleared too, as it is valid only together with read and write.
        if (flags & SQLITE_OPEN_MAIN_DB)
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        // The original function gets its own VFS, not the copy.
        return base->xOpen(base, name, file, flags, outFlags);
    }
    sqlite3_vfs* base_;
    sqlite3_vfs vfs_;
};

// What the game must see of a store it can read but not write: the stored values, changes that last for the
// session, one line that says nothing new is kept, one line at the first change that is not kept, and the
// file left exactly where and as it was.
void ExpectPlayedWithAndLeftAsItWas(const fs::path& file, LogLevel openLevel, const std::string& openText,
                                    LogCapture& log) {
    const fs::path folder = file.parent_path();
    // Taken before the store opens, so that a change made by merely opening is noticed as well.
    const std::string bytes = ReadBytes(file);
    log.Clear();
    {
        PreferenceStore store(file);
        EXPECT_TRUE(store.IsReadOnly());
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_EQ(store.Entries(), StoreEntries());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, openLevel);
        EXPECT_TRUE(log.Mentions(openLevel, openText)) << log.Lines()[0].text;
        EXPECT_TRUE(log.Mentions(openLevel, "nothing new will be kept")) << log.Lines()[0].text;
        EXPECT_TRUE(log.Mentions(openLevel, file.string())) << log.Lines()[0].text;

        store.SetInt("key0", 5);
        store.SetString("added", "x");
        store.DeleteKey("key1");
        EXPECT_EQ(store.GetInt("key0"), 5);
        EXPECT_EQ(store.GetString("added"), "x");
        EXPECT_FALSE(store.HasKey("key1"));
        // Three changes add just one line, for the first of them. The later ones, DeleteAll
        // included, stay quiet.
        EXPECT_EQ(log.Lines().size(), 2u);
        EXPECT_TRUE(log.Mentions(LogLevel::Warning, "key 'key0' is not written")) << log.Lines().back().text;
        store.DeleteAll();
        EXPECT_TRUE(store.Entries().empty());
        EXPECT_EQ(log.Lines().size(), 2u);
    }
    // Compared after the store has closed, since closing is also a moment at which SQLite may
    // write.
    EXPECT_EQ(ReadBytes(file), bytes);
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos) << entry.path();
}

// A store that opens and reads is never moved aside, whether it may not be written or a newer game wrote it.
TEST_F(PreferenceStoreFiles, AStoreThatReadsButMayNotBeWrittenIsPlayedWithAndNeverMoved) {
    const std::vector<BadFile> cases = {
        {"newer schema version",
         [](const fs::path& f) {
             // An extra table gets a file of the current version moved aside. Under a newer
             // version number it is expected, and the file must stay.
             MakeStore(f);
             RawExec(f, "PRAGMA user_version = 2; CREATE TABLE added_later (x);");
         }},
        {"newer schema version, rows of new kinds",
         [](const fs::path& f) {
             MakeStore(f);
             RawExec(f,
                     "PRAGMA user_version = 3; PRAGMA ignore_check_constraints = 1; "
                     "INSERT INTO prefs VALUES ('real', 2.5), ('blob', x'00ff');");
         }},
        {"file the system opens for reading only", [](const fs::path& f) { MakeStore(f); }},
    };
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.name);
        const fs::path caseFile = base / bad.name / "prefs.sqlite";
        fs::create_directories(caseFile.parent_path());
        bad.make(caseFile);
        const bool newer = std::string(bad.name).starts_with("newer");
        std::unique_ptr<ReadOnlyDatabaseFiles> readOnly;
        // Set up after `make`, which needs to write the file.
        if (!newer) readOnly = std::make_unique<ReadOnlyDatabaseFiles>();
        ExpectPlayedWithAndLeftAsItWas(caseFile, newer ? LogLevel::Error : LogLevel::Warning,
                                       newer ? "was written by a newer version of the game" : "is read-only",
                                       log);
        // Brings back the normal default before the file is looked at again.
        readOnly.reset();
        // Nothing of the session reached the file.
        EXPECT_EQ(PreferenceStore(caseFile, PreferenceStore::Access::ReadOnly).Entries(), StoreEntries());
    }
}

// The same through the file system itself, where this process is bound by it: a file of mode 444 and a
// folder of mode 555 (root is not bound by modes; the namespace test below covers root).
TEST_F(PreferenceStoreFiles, AFileOrFolderWithoutWriteAccessIsPlayedWithAndNeverMoved) {
    const struct {
        const char* name;
        bool folder;
    } cases[] = {{"mode 444 file", false}, {"mode 555 folder", true}};
    int ran = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path caseFile = base / c.name / "prefs.sqlite";
        fs::create_directories(caseFile.parent_path());
        MakeStore(caseFile);
        const fs::path locked = c.folder ? caseFile.parent_path() : caseFile;
        ASSERT_EQ(chmod(locked.c_str(), c.folder ? 0555 : 0444), 0);
        // Root passes this check whatever the mode says, and then the case would prove nothing, so
        // it is reported as skipped.
        if (access(locked.c_str(), W_OK) == 0) {
            std::cout << "[ skipped  ] " << c.name << ": this process may write it anyway\n";
        } else {
            ++ran;
            ExpectPlayedWithAndLeftAsItWas(caseFile, LogLevel::Warning, "is read-only", log);
        }
        // Write access comes back so that TearDown can empty the folder. A failed assertion in the
        // helper returns only from the helper, so this line is still reached.
        chmod(locked.c_str(), c.folder ? 0755 : 0644);
    }
    // The test counts as skipped only when neither case could run.
    if (ran == 0) GTEST_SKIP() << "file modes do not bind this process";
}

// A read-only bind mount in a user and mount namespace of a child process: a real read-only file system,
// where the system allows unprivileged namespaces (as root or not).
TEST_F(PreferenceStoreFiles, AStoreOnAReadOnlyFileSystemIsPlayedWithAndNeverMoved) {
    fs::create_directories(file.parent_path());
    MakeStore(file);
    const auto before = Snapshot(file.parent_path());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Child child{fork()};
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
        close(fds[0]);
        // Read before unshare: inside the new user namespace the ids are unmapped until the maps
        // below are written.
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        auto say = [&](char c) { (void)!write(fds[1], &c, 1); };
        auto put = [](const char* path, const std::string& text) {
            std::ofstream out(path);
            out << text;
            // The stream buffers, so a refusal by the kernel shows only at the flush.
            return static_cast<bool>(out.flush());
        };
        const std::string folder = file.parent_path().string();
        // The order is fixed and stops at the first failure. An unprivileged process must deny
        // setgroups before writing gid_map. The mounts are made private so that nothing spreads
        // outside. The folder is bound onto itself first, because a bind mount becomes read-only
        // only through a remount.
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !put("/proc/self/setgroups", "deny") ||
            !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            say('n');
            // _exit skips destructors and TearDown, so the child does not delete the folder its
            // parent still uses.
            _exit(0);
        }
        say('y');
        LogCapture childLog;
        ExpectPlayedWithAndLeftAsItWas(file, LogLevel::Warning, "is read-only", childLog);
        // Failures recorded here live in the child's memory, so the exit status has to carry them
        // to the parent.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    // Without this the read below would wait forever if the child died before answering, since the
    // pipe would never end.
    close(fds[1]);
    char answer = 0;
    const bool said = read(fds[0], &answer, 1) == 1;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    // Already reaped, so the destructor must not signal a process id that may by now belong to
    // another process.
    child.pid = 0;
    ASSERT_TRUE(said);
    if (answer == 'n') GTEST_SKIP() << "this system allows no read-only mount in an unprivileged namespace";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the store in the read-only mount misbehaved";
    EXPECT_EQ(Snapshot(file.parent_path()), before);
}

// Looking at a store changes nothing: no folder or file is made, nothing is moved, not even side files.
TEST_F(PreferenceStoreFiles, AReadOnlyStoreNeverCreatesMovesOrChangesAFile) {
    using Access = PreferenceStore::Access;
    {
        PreferenceStore missing(file, Access::ReadOnly);
        EXPECT_TRUE(missing.Entries().empty());
        EXPECT_FALSE(missing.IsReadOnly());
        // The store's folder does not exist yet in this test, and asking about a missing store
        // must not create it.
        EXPECT_FALSE(fs::exists(base));
        EXPECT_TRUE(log.Lines().empty());
    }
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        Entries entries;
        LogLevel level;  // of the one line logged, if `text` is set
        const char* text;
    } cases[] = {
        {"store", MakeStore, StoreEntries(), LogLevel::Info, nullptr},
        {"empty file", [](const fs::path& f) { WriteBytes(f, ""); }, {}, LogLevel::Info, nullptr},
        {"garbage",
         [](const fs::path& f) { WriteBytes(f, std::string(8192, '\x5A')); },
         {},
         LogLevel::Error,
         "cannot be read"},
        {"newer schema version",
         [](const fs::path& f) {
             MakeStore(f);
             RawExec(f, "PRAGMA user_version = 2;");
         },
         StoreEntries(), LogLevel::Warning, "newer version of the game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path caseFile = base / c.name / "prefs.sqlite";
        fs::create_directories(caseFile.parent_path());
        c.make(caseFile);
        const auto before = Snapshot(caseFile.parent_path());
        log.Clear();
        {
            PreferenceStore store(caseFile, Access::ReadOnly);
            EXPECT_EQ(store.Entries(), c.entries);
            // Garbage is the one case with an Error level. Such a file could not be read as a
            // store at all, so it does not count as a read-only one.
            EXPECT_EQ(store.IsReadOnly(), c.level != LogLevel::Error);
            // Two changes, of which at most the first is reported.
            store.SetInt("key0", 1);
            store.DeleteAll();
        }
        EXPECT_EQ(Snapshot(caseFile.parent_path()), before);
        const int lines = static_cast<int>(log.Lines().size());
        if (c.text) {
            EXPECT_TRUE(log.Mentions(c.level, c.text));
            EXPECT_TRUE(log.Mentions(c.level, caseFile.string()));
        }
        // The plain store and the empty file log only the refused change, garbage only its opening
        // error, and the newer store both, so 1, 1, 1 and 2 lines.
        EXPECT_EQ(lines, (c.text ? 1 : 0) + (c.level == LogLevel::Error ? 0 : 1));  // and the refused change
    }

    // A store that a game has open (its side files exist) is read through them, so the listing shows the
    // last value committed.
    fs::create_directories(file.parent_path());
    PreferenceStore game(file);
    game.SetInt("BestScore", 7);
    // Makes sure the case is the intended one: the latest commit may be in the log and not yet in
    // the main file.
    ASSERT_TRUE(fs::exists(file.string() + "-wal"));
    game.SetInt("BestScore", 9);
    EXPECT_EQ(PreferenceStore(file, Access::ReadOnly).Entries(), (Entries{{"BestScore", "9"}}));
}

// A child writes without pause and reports each finished write through a pipe until it is killed.
// The parent then works out which states are allowed. Three rounds use the same file, so each one
// starts from what a killed writer left.
TEST_F(PreferenceStoreFiles, AKilledWriterLeavesEveryKeyAtItsOldOrNewValue) {
    constexpr int kKeys = 7;
    // Write i of a round goes to key i % kKeys, whose values count up within the round.
    const auto key = [](int32_t i) { return "k" + std::to_string(i % kKeys); };
    // In round 2, write 15 goes to key k1 with 2000000 + 15 / 7 + 1 = 2000003. The round's million
    // keeps values of different rounds apart.
    const auto value = [](int round, int32_t i) { return round * 1000000 + i / kKeys + 1; };

    std::map<std::string, std::string> before;  // what the previous round left
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int reportsBeforeKill = 50 + 400 * round;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        Child child{fork()};
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            close(fds[0]);
            // Opened after the fork, because an SQLite connection must not be carried into a child
            // process. The parent's store of the previous round is closed by then.
            PreferenceStore store(file);
            for (int32_t i = 0;; ++i) {
                store.SetInt(key(i), value(round, i));
                // Sent only after SetInt has returned, so a reported number stands for a finished
                // write.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        close(fds[1]);
        int32_t last = -1;
        int32_t report = 0;
        for (int n = 0; n < reportsBeforeKill && ReadReport(fds[0], report); ++n) last = report;
        // Reports count from 0, so after 50 of them the last is 49.
        ASSERT_EQ(last, reportsBeforeKill - 1) << "the writer stopped early";
        kill(child.pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
        child.pid = 0;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        while (ReadReport(fds[0], report)) last = report;
        close(fds[0]);

        // Replays all reported writes, including those still in the pipe when the kill struck. The
        // child may have finished one more write without reporting it, so `next` is allowed as
        // well; two more are impossible, as each report comes before the next write.
        std::map<std::string, std::string> old = before;
        for (int32_t i = 0; i <= last; ++i) old[key(i)] = std::to_string(value(round, i));
        std::map<std::string, std::string> next = old;
        next[key(last + 1)] = std::to_string(value(round, last + 1));

        const PreferenceStore store(file);
        const Entries entries = store.Entries();
        const std::map<std::string, std::string> now(entries.begin(), entries.end());
        // Compared as a whole: a lost reported write or a half-written value would match neither
        // map.
        EXPECT_TRUE(now == old || now == next) << "after " << last + 1 << " reported writes";
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_FALSE(fs::exists(Aside(file, 1)));
        // Taken from the file and not from `old`, since the unreported write may have been kept.
        before = now;
    }
}

}  // namespace
}  // namespace rc
