#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rc {

// The game's saved values: 32-bit integers and strings by key, kept in one SQLite file with a row per key.
// Every write is committed on its own before the call returns, so a killed process keeps each key at its old
// or its new value. Reads come from a copy held in memory that only ever shows what the file holds.
//
// A store that opens and reads is never moved or changed against the player's will:
// - a file without write access (its mode, its folder, a read-only file system) is read, and the game goes
//   on with its values; one warning says that nothing new will be kept, and changes last for the session;
// - a file written by a newer version of the game (a higher schema version) is read as far as its rows are
//   ones this store knows, and is never written: an error says so, and changes last for the session.
// A file that cannot be read as a store is moved aside to "<file>.corrupt-<N>" and replaced by an empty one;
// when no file can be made at all the store keeps its values in memory only. Both cases are logged as errors.
// The path ":memory:" asks for a store in memory without a file and is not reported. Keys and strings are any
// bytes except NUL; a write with a NUL in it is refused with a warning. Use from one thread.
//
// Access::ReadOnly opens for looking only (listings): it never creates a folder or a file, never moves one,
// and writes nothing, not even SQLite's side files where it can avoid them.
class PreferenceStore {
public:
    // The store's file inside a data folder.
    static constexpr const char* kFileName = "prefs.sqlite";

    enum class Access { ReadWrite, ReadOnly };

    explicit PreferenceStore(std::filesystem::path file, Access access = Access::ReadWrite);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool HasKey(std::string_view key) const;
    // The default when the key is absent or holds the other type.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    // Each replaces any value of either type under the key.
    void SetInt(std::string_view key, int32_t value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Every key with its value as text, sorted by key in byte order, for "key = value" dumps.
    std::vector<std::pair<std::string, std::string>> Entries() const;
    const std::filesystem::path& File() const { return file_; }

    // False when changes are not written to a file: the values live in memory only (asked for, or because no
    // file could be made), or they came from a file that is read-only to this store (IsReadOnly).
    bool IsPersistent() const { return db_ != nullptr; }
    // The values were read from the file, which this store does not write: opened with Access::ReadOnly, a
    // file without write access, or a newer game's store.
    bool IsReadOnly() const { return readOnly_; }

private:
    using Value = std::variant<int32_t, std::string>;

    struct DbClose {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalize {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Db = std::unique_ptr<sqlite3, DbClose>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

    // How one attempt opens the file: for writing, for reading, or for reading a file that nobody writes
    // (SQLite then needs no side files, which a read-only folder could not hold).
    enum class OpenMode { Write, Read, ReadUnchanging };

    // Why one attempt to open the file failed. Files in these states are left where they are: `inUse`, locked
    // by someone else; `needsWrite`, opening or reading it needs write access that is not there;
    // `newerVersion`, the schema version of a newer game's store (0 when not).
    struct OpenFailure {
        std::string reason;
        bool inUse = false;
        bool needsWrite = false;
        long long newerVersion = 0;
    };

    // Opens, checks and loads the file into db_, the statements and values_; on failure leaves them empty.
    // Reading modes load values_ and close the file again.
    bool TryOpen(OpenMode mode, OpenFailure& failure);
    // Checks the file's table, or creates it in an empty file when writing; `empty` says there was none.
    bool CheckOrCreateSchema(OpenMode mode, bool& empty, OpenFailure& failure);
    bool PrepareAndLoad(OpenFailure& failure);
    // Loads every row into values_; rows of unknown kinds fail the load unless `skipUnknown`.
    bool Load(bool skipUnknown, OpenFailure& failure);
    // Reads the file without writing to it, with side files where there are some, without where there are
    // none; sets readOnly_ on success.
    bool OpenForReading(OpenFailure& failure);
    // Logs, once, that a change is kept for this session only.
    void RefuseWrite(std::string_view what);
    void Close();
    // Renames the file and its journal files to the first free "<file>.corrupt-<N>"; returns that name, or
    // an empty path when nothing could be moved.
    std::filesystem::path MoveAside(std::string& error) const;
    void FallBackToMemory(std::string_view why);

    void Store(std::string_view key, Value value);
    // Runs a bound write (`bound` is the result of binding its parameters) and resets it; on failure logs
    // `what` with SQLite's reason and returns false.
    bool Run(sqlite3_stmt* statement, int bound, std::string_view what);

    std::filesystem::path file_;
    Db db_;  // declared before the statements, so they are finalized first
    Statement upsert_;
    Statement deleteOne_;
    Statement deleteEvery_;
    std::map<std::string, Value, std::less<>> values_;
    bool readOnly_ = false;
    long long newerVersion_ = 0;  // the file's schema version when it is from a newer game
    bool refusalLogged_ = false;
};

}  // namespace rc
