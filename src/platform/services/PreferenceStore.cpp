#include "platform/services/PreferenceStore.h"

#include <sqlite3.h>

#include <array>
#include <cstdlib>
#include <system_error>

#include "platform/core/Log.h"

namespace rc {

namespace {

namespace fs = std::filesystem;

// Bumped whenever the table changes; a file with a higher number is from a newer game: read, never written.
constexpr int kSchemaVersion = 1;
// Compared verbatim with what the file records, so any other table shape is refused. The checks keep values
// to what the store can hand back. Not a STRICT table: older SQLite libraries could not read those at all.
constexpr std::string_view kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL CHECK (typeof(value) = 'text' OR "
    "(typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647))) WITHOUT ROWID";
// Long enough to ride out another connection's commit, short enough not to stall a frame for long.
constexpr int kBusyTimeoutMs = 250;
// Pages of log after which SQLite folds it back into the file; keeps the "-wal" file small for a table that
// spans a handful of pages.
constexpr int kCheckpointPages = 64;
// The files SQLite keeps next to a database; they belong to it and travel with it.
constexpr std::array<std::string_view, 3> kJournalSuffixes = {"-wal", "-shm", "-journal"};

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Keys reach the log as they are, except that a NUL would cut the line short.
std::string Printable(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c == '\0') {
            result += "\\0";
        } else {
            result += c;
        }
    }
    return result;
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// An empty std::string_view may have no data pointer, which SQLite would bind as NULL instead of "".
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// The rows of a query as text, for pragmas and the schema check.
bool QueryRows(sqlite3* db, const char* sql, std::vector<std::vector<std::string>>& rows,
               std::string& error) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int c = 0; c < sqlite3_column_count(raw); ++c) row.push_back(ColumnText(raw, c));
    }
    if (step == SQLITE_DONE) return true;
    error = sqlite3_errmsg(db);
    return false;
}

bool IsInUse(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The file is there but could not be opened, or reading it needed to write (a side file that could not be
// made): a matter of access, not of what the file holds.
bool NeedsWrite(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

bool HasSideFiles(const fs::path& file) {
    for (const std::string_view suffix : kJournalSuffixes)
        if (Exists(WithSuffix(file, suffix))) return true;
    return false;
}

// An SQLite URI naming `file` that tells SQLite nobody changes it, so it reads without locks or side files.
std::string UnchangingUri(const fs::path& file) {
    std::error_code ignored;
    const std::string path = fs::absolute(file, ignored).string();
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '/' || byte == '.' || byte == '_' ||
                           byte == '-' || byte == '~';
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xF];
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

void PreferenceStore::DbClose::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void PreferenceStore::StatementFinalize::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

PreferenceStore::PreferenceStore(std::filesystem::path file, Access access) : file_(std::move(file)) {
    if (file_ == ":memory:") return;
    if (file_.empty()) {
        FallBackToMemory("no file was given");
        return;
    }
    const bool existed = Exists(file_);
    if (access == Access::ReadOnly) {
        if (!existed) return;  // nothing stored, and nothing made
        OpenFailure failure;
        if (!OpenForReading(failure)) {
            Log::Error("preferences: " + Quoted(file_) + " cannot be read (" + failure.reason +
                       "); it is left as it is");
        } else if (newerVersion_ > 0) {
            Log::Warning("preferences: " + Quoted(file_) +
                         " was written by a newer version of the game (schema version " +
                         std::to_string(newerVersion_) + "); showing the keys this version can read");
        }
        return;
    }

    std::error_code ignored;  // a folder that cannot be made shows up as a file that cannot be opened
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ignored);
    if (!existed) {
        // Journals without their database would be replayed into the new one.
        for (const std::string_view suffix : kJournalSuffixes) {
            const fs::path orphan = WithSuffix(file_, suffix);
            std::error_code error;
            if (Exists(orphan) && fs::remove(orphan, error)) {
                Log::Warning("preferences: removed " + Quoted(orphan) + ", left over without its database");
            }
        }
    }

    OpenFailure failure;
    if (TryOpen(OpenMode::Write, failure)) return;
    if (failure.inUse) {
        FallBackToMemory(Quoted(file_) + " is in use by another program (" + failure.reason + ")");
        return;
    }
    if (!existed) {
        FallBackToMemory("cannot create " + Quoted(file_) + " (" + failure.reason + ")");
        return;
    }
    // A store that opens and reads is the player's record: without write access, or from a newer game, it is
    // played with as it is and never replaced.
    if (failure.needsWrite || failure.newerVersion > 0) {
        OpenFailure readFailure;
        if (OpenForReading(readFailure)) {
            if (newerVersion_ > 0) {
                Log::Error(
                    "preferences: " + Quoted(file_) +
                    " was written by a newer version of the game (schema version " +
                    std::to_string(newerVersion_) +
                    "); it is left as it is and nothing is written to it: the game goes on with what this "
                    "version can read of it (" +
                    std::to_string(values_.size()) + (values_.size() == 1 ? " key" : " keys") +
                    "), and nothing new will be kept");
            } else {
                Log::Warning(
                    "preferences: " + Quoted(file_) + " is read-only (" + failure.reason +
                    "); the game goes on with the values stored there, and nothing new will be kept");
            }
            return;
        }
        if (failure.newerVersion > 0 || readFailure.needsWrite || readFailure.inUse) {
            FallBackToMemory(Quoted(file_) + " cannot be read (" + failure.reason + "; " +
                             readFailure.reason + "); it is left as it is");
            return;
        }
        failure.reason = readFailure.reason;  // readable without writing, and not a store: as below
    }

    std::string moveError;
    const fs::path aside = MoveAside(moveError);
    if (aside.empty()) {
        FallBackToMemory(Quoted(file_) + " is unreadable (" + failure.reason +
                         ") and could not be moved aside (" + moveError + ")");
        return;
    }
    OpenFailure freshFailure;
    if (!TryOpen(OpenMode::Write, freshFailure)) {
        FallBackToMemory(Quoted(file_) + " is unreadable (" + failure.reason + "), moved it to " +
                         Quoted(aside) + ", but cannot create a new one (" + freshFailure.reason + ")");
        return;
    }
    Log::Error("preferences: " + Quoted(file_) + " is unreadable (" + failure.reason + "); moved it to " +
               Quoted(aside) + " and started an empty store");
}

PreferenceStore::~PreferenceStore() {
    Close();
}

bool PreferenceStore::TryOpen(OpenMode mode, OpenFailure& failure) {
    sqlite3* raw = nullptr;
    const bool writing = mode == OpenMode::Write;
    const std::string name = mode == OpenMode::ReadUnchanging ? UnchangingUri(file_) : file_.string();
    const int flags = (writing ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
                      (mode == OpenMode::ReadUnchanging ? SQLITE_OPEN_URI : 0) | SQLITE_OPEN_NOMUTEX;
    const int opened = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    db_.reset(raw);  // a handle comes back even when opening fails, and must be closed
    if (opened != SQLITE_OK) {
        failure.reason = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened);
        failure.inUse = IsInUse(opened);
        failure.needsWrite = NeedsWrite(opened);
        Close();
        return false;
    }
    // SQLite quietly opens a file it may not write for reading only.
    if (writing && sqlite3_db_readonly(raw, "main") == 1) {
        failure.reason = "the file cannot be written";
        failure.needsWrite = true;
        Close();
        return false;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // Closing normally folds the log into the file and deletes it; a file that is refused must stay as it
    // was, log included.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    bool empty = false;
    const bool loaded = CheckOrCreateSchema(mode, empty, failure) &&
                        (writing ? PrepareAndLoad(failure) : empty || Load(newerVersion_ > 0, failure));
    if (!loaded) {
        const int code = sqlite3_extended_errcode(raw);
        failure.inUse = IsInUse(code);
        failure.needsWrite = NeedsWrite(code);
        Close();
        return false;
    }
    if (!writing) {
        Close();  // everything is in values_, and nothing will be written
        return true;
    }
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return true;
}

bool PreferenceStore::OpenForReading(OpenFailure& failure) {
    newerVersion_ = 0;
    // Side files mean someone may be writing (or crashed while writing): read through them. Without any, the
    // file alone is the whole store, and SQLite can read it without making side files.
    const bool unchanging = !HasSideFiles(file_);
    if (!TryOpen(unchanging ? OpenMode::ReadUnchanging : OpenMode::Read, failure)) return false;
    readOnly_ = true;
    return true;
}

bool PreferenceStore::CheckOrCreateSchema(OpenMode mode, bool& empty, OpenFailure& failure) {
    sqlite3* const db = db_.get();
    // The first read of the header is where a file that is no database at all gets noticed.
    std::vector<std::vector<std::string>> version;
    std::vector<std::vector<std::string>> objects;
    if (!QueryRows(db, "PRAGMA user_version", version, failure.reason) ||
        !QueryRows(db, "SELECT type, name, sql FROM sqlite_master", objects, failure.reason)) {
        return false;
    }
    const long long fileVersion = version.empty() ? 0 : std::strtoll(version[0][0].c_str(), nullptr, 10);

    if (fileVersion == 0 && objects.empty()) {
        empty = true;  // a store with nothing in it yet
        if (mode != OpenMode::Write) return true;
        const std::string create = "BEGIN; " + std::string(kCreateTable) +
                                   "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
        return Exec(db, create.c_str(), failure.reason);
    }
    if (fileVersion > kSchemaVersion) {
        failure.reason = "it was written by a newer version of the game (schema version " +
                         std::to_string(fileVersion) + ")";
        failure.newerVersion = fileVersion;
        if (mode == OpenMode::Write) return false;
        // Its shape is the newer game's business: what this version can read, it reads.
        newerVersion_ = fileVersion;
        return true;
    }
    const bool ours = fileVersion == kSchemaVersion && objects.size() == 1 && objects[0][0] == "table" &&
                      objects[0][1] == "prefs" && objects[0][2] == kCreateTable;
    if (!ours) {
        failure.reason = "it is an SQLite file but not a preference store";
        return false;
    }
    std::vector<std::vector<std::string>> check;
    if (!QueryRows(db, "PRAGMA quick_check", check, failure.reason)) return false;
    if (check.size() != 1 || check[0][0] != "ok") {
        failure.reason =
            "integrity check failed: " + (check.empty() ? std::string("no answer") : check[0][0]);
        return false;
    }
    return true;
}

bool PreferenceStore::PrepareAndLoad(OpenFailure& failure) {
    sqlite3* const db = db_.get();
    // WAL makes each commit one append to the log. A killed process cannot lose a commit at any level of
    // `synchronous`; FULL syncs the log on every commit so a power cut cannot lose one either, at a cost that
    // the prefs benchmark keeps an eye on.
    std::vector<std::vector<std::string>> mode;
    if (!QueryRows(db, "PRAGMA journal_mode = WAL", mode, failure.reason)) return false;
    if (mode.empty() || mode[0][0] != "wal") {
        Log::Warning("preferences: " + Quoted(file_) +
                     " cannot use a write-ahead log here; using a rollback journal");
    }
    const std::string settings =
        "PRAGMA synchronous = FULL; PRAGMA wal_autocheckpoint = " + std::to_string(kCheckpointPages) + ";";
    if (!Exec(db, settings.c_str(), failure.reason)) return false;

    const auto prepare = [&](const char* sql, Statement& into) {
        sqlite3_stmt* raw = nullptr;
        const int result = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        into.reset(raw);
        if (result != SQLITE_OK) failure.reason = sqlite3_errmsg(db);
        return result == SQLITE_OK;
    };
    if (!prepare("INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", upsert_) ||
        !prepare("DELETE FROM prefs WHERE key = ?1", deleteOne_) ||
        !prepare("DELETE FROM prefs", deleteEvery_)) {
        return false;
    }
    return Load(false, failure);
}

bool PreferenceStore::Load(bool skipUnknown, OpenFailure& failure) {
    sqlite3* const db = db_.get();
    values_.clear();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &raw, nullptr) != SQLITE_OK) {
        const Statement load(raw);
        failure.reason = sqlite3_errmsg(db);
        // A newer game's store without the table it used to have: nothing this version can read.
        return skipUnknown && !NeedsWrite(sqlite3_errcode(db)) && !IsInUse(sqlite3_errcode(db));
    }
    const Statement load(raw);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        std::string key = ColumnText(raw, 0);
        const int type = sqlite3_column_type(raw, 1);
        const sqlite3_int64 number = sqlite3_column_int64(raw, 1);
        if (sqlite3_column_type(raw, 0) != SQLITE_TEXT ||
            (type == SQLITE_INTEGER && (number < INT32_MIN || number > INT32_MAX)) ||
            (type != SQLITE_INTEGER && type != SQLITE_TEXT)) {
            if (skipUnknown) continue;
            failure.reason = "key '" + Printable(key) + "' holds a value of an unknown kind";
            values_.clear();
            return false;
        }
        if (type == SQLITE_INTEGER) {
            values_.emplace(std::move(key), static_cast<int32_t>(number));
        } else {
            values_.emplace(std::move(key), ColumnText(raw, 1));
        }
    }
    if (step != SQLITE_DONE) {
        failure.reason = sqlite3_errmsg(db);
        values_.clear();
        return false;
    }
    return true;
}

void PreferenceStore::Close() {
    upsert_.reset();
    deleteOne_.reset();
    deleteEvery_.reset();
    db_.reset();
}

std::filesystem::path PreferenceStore::MoveAside(std::string& error) const {
    fs::path target;
    for (unsigned long long n = 1;; ++n) {
        target = WithSuffix(file_, ".corrupt-" + std::to_string(n));
        bool taken = Exists(target);
        for (const std::string_view suffix : kJournalSuffixes)
            taken = taken || Exists(WithSuffix(target, suffix));
        if (!taken) break;
    }
    std::error_code renameError;
    fs::rename(file_, target, renameError);
    if (renameError) {
        error = renameError.message();
        return {};
    }
    // Keeping the journals next to the copy lets the copy be opened as it was; a journal that stayed would
    // be replayed into the new store.
    for (const std::string_view suffix : kJournalSuffixes) {
        const fs::path journal = WithSuffix(file_, suffix);
        if (!Exists(journal)) continue;
        std::error_code journalError;
        fs::rename(journal, WithSuffix(target, suffix), journalError);
        if (journalError) fs::remove(journal, journalError);
    }
    return target;
}

void PreferenceStore::FallBackToMemory(std::string_view why) {
    Close();
    values_.clear();
    Log::Error("preferences: " + std::string(why) + "; values are kept in memory only and will not be saved");
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    const int32_t* value = std::get_if<int32_t>(&found->second);
    return value ? *value : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&found->second);
    return value ? *value : std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    Store(key, value);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    if (value.find('\0') != std::string_view::npos) {
        Log::Warning("preferences: refused a string with a NUL byte for key '" + Printable(key) + "'");
        return;
    }
    Store(key, std::string(value));
}

void PreferenceStore::Store(std::string_view key, Value value) {
    if (key.find('\0') != std::string_view::npos) {
        Log::Warning("preferences: refused key '" + Printable(key) + "', which holds a NUL byte");
        return;
    }
    const auto found = values_.find(key);
    if (found != values_.end() && found->second == value) return;
    if (readOnly_) RefuseWrite("key '" + Printable(key) + "'");
    if (db_) {
        sqlite3_stmt* const statement = upsert_.get();
        int bound = BindText(statement, 1, key);
        if (bound == SQLITE_OK) {
            const int32_t* number = std::get_if<int32_t>(&value);
            bound = number ? sqlite3_bind_int(statement, 2, *number)
                           : BindText(statement, 2, std::get<std::string>(value));
        }
        if (!Run(statement, bound, "store key '" + Printable(key) + "'")) return;
    }
    if (found != values_.end()) {
        found->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

void PreferenceStore::DeleteKey(std::string_view key) {
    const auto found = values_.find(key);
    if (found == values_.end()) return;
    if (readOnly_) RefuseWrite("the deletion of key '" + Printable(key) + "'");
    if (db_ &&
        !Run(deleteOne_.get(), BindText(deleteOne_.get(), 1, key), "delete key '" + Printable(key) + "'")) {
        return;
    }
    values_.erase(found);
}

void PreferenceStore::DeleteAll() {
    if (values_.empty()) return;
    if (readOnly_) RefuseWrite("the deletion of every key");
    if (db_ && !Run(deleteEvery_.get(), SQLITE_OK, "delete all keys")) return;
    values_.clear();
}

void PreferenceStore::RefuseWrite(std::string_view what) {
    if (refusalLogged_) return;
    refusalLogged_ = true;
    Log::Warning("preferences: " + std::string(what) + " is not written to " + Quoted(file_) + ", which " +
                 (newerVersion_ > 0 ? "is from a newer version of the game" : "is read-only") +
                 "; it and every later change last for this session only");
}

bool PreferenceStore::Run(sqlite3_stmt* statement, int bound, std::string_view what) {
    const int result = bound == SQLITE_OK ? sqlite3_step(statement) : bound;
    const std::string reason = result == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_.get());
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (result == SQLITE_DONE) return true;
    Log::Error("preferences: could not " + std::string(what) + " in " + Quoted(file_) + ": " + reason);
    return false;
}

std::vector<std::pair<std::string, std::string>> PreferenceStore::Entries() const {
    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        const int32_t* number = std::get_if<int32_t>(&value);
        entries.emplace_back(key, number ? std::to_string(*number) : std::get<std::string>(value));
    }
    return entries;
}

}  // namespace rc
