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
// A file that cannot be read as a store is moved aside to "<file>.corrupt-<N>" and replaced by an empty one;
// when no file can be made at all the store keeps its values in memory only. Both cases are logged as errors.
// The path ":memory:" asks for a store in memory without a file and is not reported. Keys and strings are any
// bytes except NUL; a write with a NUL in it is refused with a warning. Use from one thread.
class PreferenceStore {
public:
    // The store's file inside a data folder.
    static constexpr const char* kFileName = "prefs.sqlite";

    explicit PreferenceStore(std::filesystem::path file);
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

    // False when the values live in memory only (asked for, or because no file could be made).
    bool IsPersistent() const { return db_ != nullptr; }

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

    // Why one attempt to open the file failed; `inUse` marks a file locked by someone else, which is left
    // where it is.
    struct OpenFailure {
        std::string reason;
        bool inUse = false;
    };

    // Opens, checks and loads the file into db_, the statements and values_; on failure leaves them empty.
    bool TryOpen(OpenFailure& failure);
    bool CheckOrCreateSchema(OpenFailure& failure);
    bool PrepareAndLoad(OpenFailure& failure);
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
};

}  // namespace rc
