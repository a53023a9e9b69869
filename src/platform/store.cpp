/*
 * Keeps saved progress as key and value rows in one SQLite table, each change being a single
 * statement that commits by itself. Open takes the folder's lock, checks the file, moves a damaged
 * one aside once and falls back to a store in memory when the file cannot be used, so the game
 * still gets a store. Impl owns the connection and its prepared statements; a statement left null
 * turns its method into a no-op, which is how the read-only and empty stores work. The data
 * folder, the shared store, the write hook and the open observer are process-wide, and changing
 * the folder drops the shared store.
 */
#include "platform/store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <thread>

#include "platform/log.h"

namespace bd {

namespace fs = std::filesystem;

namespace {

// STRICT with an ANY column keeps each value's own kind: the text "12" stays text and 12 stays an
// integer (an ordinary column's type affinity would turn one into the other).
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS progress ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value ANY NOT NULL"
    ") STRICT, WITHOUT ROWID";

// The row takes the kind of whatever is bound to ?2, so writing text over an integer changes the
// kind as well as the value.
constexpr const char* kSet =
    "INSERT INTO progress (key, value) VALUES (?1, ?2)"
    " ON CONFLICT (key) DO UPDATE SET value = excluded.value";
// The range test keeps sqlite3_column_int from cutting a 64-bit value down to its low 32 bits:
// 4294967297 would read as 1, but here it gives no row, as a missing key does.
constexpr const char* kGetInt =
    "SELECT value FROM progress WHERE key = ?1 AND typeof(value) = 'integer'"
    " AND value BETWEEN -2147483648 AND 2147483647";
// An integer 12 gives no row here rather than the text "12".
constexpr const char* kGetText =
    "SELECT value FROM progress WHERE key = ?1 AND typeof(value) = 'text'";
constexpr const char* kAll = "SELECT key, value FROM progress ORDER BY key";
// The value as GetInt reads it, inside the one statement that changes it: nothing can write
// between the read and the write. (An INSERT from a SELECT needs its WHERE before ON CONFLICT.)
#define BD_READ_INT                                                                           \
    "coalesce((SELECT CASE WHEN typeof(value) = 'integer' AND value BETWEEN -2147483648 AND" \
    " 2147483647 THEN value ELSE 0 END FROM progress WHERE key = ?1), 0)"
// The sum is worked out in 64 bits and then clamped, so 2147483640 + 100 is stored as 2147483647
// instead of wrapping. A missing key, or one holding text, counts as 0.
constexpr const char* kAddInt =
    "INSERT INTO progress (key, value)"
    " SELECT ?1, max(-2147483648, min(2147483647, " BD_READ_INT " + ?2)) WHERE true"
    " ON CONFLICT (key) DO UPDATE SET value = excluded.value RETURNING value";
// When the WHERE fails no row is written and the change count is 0, which is how the caller learns
// the result. A missing key reads as 0, so offering 0 or -5 for it writes nothing.
constexpr const char* kSetIfGreater =
    "INSERT INTO progress (key, value) SELECT ?1, ?2 WHERE ?2 > " BD_READ_INT
    " ON CONFLICT (key) DO UPDATE SET value = excluded.value";
// The check and the subtraction are one statement: 10 take 3 stores 7, while 10 take 12 writes
// nothing. With ?2 at least 0 the result stays between 0 and 2147483647, so it needs no clamp.
constexpr const char* kTake =
    "INSERT INTO progress (key, value) SELECT ?1, " BD_READ_INT " - ?2 WHERE " BD_READ_INT " >= ?2"
    " ON CONFLICT (key) DO UPDATE SET value = excluded.value";
#undef BD_READ_INT

std::function<void()>& AfterWriteHook() {
    static std::function<void()> hook;
    return hook;
}

// Finalizes its statement on each way out of a scope; finalizing null does nothing. It must not be
// copied, as both copies would finalize the same statement.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Damaged lets Open move the file aside and start afresh; CannotWrite leaves the file where it is
// and sends Open to a store in memory.
enum class OpenOutcome { Ok, Damaged, CannotWrite };

// The connection is set only with Ok, and whoever receives it must close it.
struct Opened {
    sqlite3* db = nullptr;
    OpenOutcome outcome = OpenOutcome::Ok;
    std::string reason;
};

// Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and
// 267 & 0xff is 11, SQLITE_CORRUPT.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The connection's own text is added only while its last error is still `rc`; after another call
// it could describe something else. Identical texts are not repeated.
std::string Message(sqlite3* db, int rc) {
    std::string m = sqlite3_errstr(rc);
    if (db && sqlite3_errcode(db) == rc) {
        const char* detail = sqlite3_errmsg(db);
        if (detail && m != detail) m = m + ": " + detail;
    }
    return m;
}

// Runs one statement that may return one text row (the pragmas); nothing on error.
int ExecText(sqlite3* db, const char* sql, std::string* firstColumn) {
    Statement s;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.stmt);
    // Only the first row is kept, though quick_check can give many; the rest are stepped through
    // so that the statement runs to its end. With no row the caller's string is left untouched.
    if (rc == SQLITE_ROW && firstColumn) {
        const unsigned char* text = sqlite3_column_text(s.stmt, 0);
        *firstColumn = text ? reinterpret_cast<const char*>(text) : "";
    }
    while (rc == SQLITE_ROW) rc = sqlite3_step(s.stmt);
    // Turns the normal end into SQLITE_OK, so callers have one value to compare with.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// ExecText, tried again while another process holds the lock (a step SQLite refuses at once,
// without its busy handler, where it sees a possible deadlock).
int ExecWaiting(sqlite3* db, const char* sql, std::string* firstColumn) {
    // The limit is looked at only after a try, so the statement runs at least once. A try begun
    // just before the limit can still wait out its own busy timeout, so the whole wait can be
    // longer than five seconds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        const int rc = ExecText(db, sql, firstColumn);
        const int primary = rc & 0xff;
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || std::chrono::steady_clock::now() > giveUp)
            return rc;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Processes opening one store at once (two games started together) take turns for the open's
// set-up: racing to set up a new file, SQLite refused some steps ("database is locked"), some only
// after its whole busy timeout. The turn is a lock on a file beside the store, released when the
// opener closes it (or dies).
class OpenerTurn {
public:
    explicit OpenerTurn(const fs::path& dataDir) {
        // The folder must exist by now, or there is no file to lock. O_CLOEXEC keeps a program
        // started from this one from inheriting the descriptor and holding the turn. The lock file
        // stays in place afterwards: if it were deleted, one opener could hold the old file while
        // another locked a new one.
        fd_ = ::open((dataDir / "progress.db.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);  // without the file (a read-only folder), no turns
    }
    ~OpenerTurn() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice, and the first close would end the turn early.
    OpenerTurn(const OpenerTurn&) = delete;
    OpenerTurn& operator=(const OpenerTurn&) = delete;

private:
    int fd_ = -1;
};

// A failed open can still hand back a connection that needs closing, and closing null does
// nothing. The reason is already a string of its own here, so it outlives the connection whose
// error text it came from.
Opened Fail(sqlite3* db, OpenOutcome outcome, std::string reason) {
    sqlite3_close_v2(db);
    return {nullptr, outcome, std::move(reason)};
}

// Opens the database file and makes sure it is an intact, writable store.
Opened OpenFile(const fs::path& file) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(db, OpenOutcome::CannotWrite, Message(db, rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);  // `beatduel progress show` may read while the game writes
    // Asked for read and write, SQLite falls back to read-only when the file's permissions allow
    // no more, and still reports success.
    if (sqlite3_db_readonly(db, "main") == 1) {
        return Fail(db, OpenOutcome::CannotWrite, "the file is read-only");
    }
    std::string mode;
    rc = ExecWaiting(db, "PRAGMA journal_mode = WAL", &mode);
    if (rc != SQLITE_OK) {
        return Fail(db, IsDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::CannotWrite,
                    Message(db, rc));
    }
    if (mode != "wal") {
        return Fail(db, OpenOutcome::CannotWrite, "cannot use a write-ahead log (" + mode + ")");
    }
    // FULL syncs the log at each commit, so a committed write survives a power cut. The setting
    // belongs to the connection, not the file, and has to be made at each open.
    rc = ExecWaiting(db, "PRAGMA synchronous = FULL", nullptr);
    if (rc != SQLITE_OK) return Fail(db, OpenOutcome::CannotWrite, Message(db, rc));
    std::string check;
    rc = ExecWaiting(db, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) {
        return Fail(db, IsDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::CannotWrite,
                    Message(db, rc));
    }
    // Damage found by the check comes back as rows from a statement that itself succeeds, so `rc`
    // alone does not show it. This comes before the schema, so no table is created in a file that
    // failed.
    if (check != "ok") return Fail(db, OpenOutcome::Damaged, "integrity check: " + check);
    rc = ExecWaiting(db, kSchema, nullptr);
    if (rc != SQLITE_OK) {
        return Fail(db, IsDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::CannotWrite,
                    Message(db, rc));
    }
    // Take the write lock once, so that a folder where the log cannot be written shows up now
    // rather than as a lost write later.
    rc = ExecWaiting(db, "BEGIN IMMEDIATE", nullptr);
    if (rc == SQLITE_OK) rc = ExecWaiting(db, "COMMIT", nullptr);
    if (rc != SQLITE_OK) {
        // If COMMIT failed the transaction may still be open; if BEGIN failed there is none and
        // this does nothing useful, so its result is ignored.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return Fail(db, OpenOutcome::CannotWrite, Message(db, rc));
    }
    return {db, OpenOutcome::Ok, {}};
}

// "progress.db.damaged-20240131-101500", with "-2", "-3"... when that name is taken.
fs::path AsideName(const fs::path& file, const char* why = "damaged") {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.string() + "." + why + "-" + stamp;
    fs::path candidate = base;
    std::error_code ec;
    // The "-wal" name is tested as well because MoveAside moves the log first: an earlier move
    // that stopped there leaves only the log under that name, and a rename onto it would replace
    // it.
    for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate.string() + "-wal", ec); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

// Moves the file and its log files aside; nothing is deleted.
bool MoveAside(const fs::path& file, const fs::path& aside, std::string& reason) {
    // The log files go before the main file. If the main file went first and a log could not
    // follow, a new store under the old name would find a log that is not its own.
    std::error_code ec;
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path side = file.string() + suffix;
        if (fs::exists(side, ec)) {
            // The suffix goes after the whole new name, since SQLite looks for the log at the
            // database's name plus "-wal"; the moved store can then still be opened with its log.
            fs::rename(side, aside.string() + suffix, ec);
            if (ec) {
                reason = ec.message();
                return false;
            }
        }
    }
    fs::rename(file, aside, ec);
    if (ec) reason = ec.message();
    return !ec;
}

}  // namespace

// The state of one store. An empty `file` means it lives in memory; null statements mean it keeps
// nothing, or with only the two getters prepared, that it is read-only.
struct Store::Impl {
    sqlite3* db = nullptr;
    fs::path file;
    Statement set, getInt, getText, addInt, setIfGreater, take;

    ~Impl() {
        // Statements first, then the connection (the last connection checkpoints the log).
        for (Statement* s : {&set, &getInt, &getText, &addInt, &setIfGreater, &take}) {
            // The pointers are cleared because the Statement members are destroyed after this body
            // and would otherwise finalize them again.
            sqlite3_finalize(s->stmt);
            s->stmt = nullptr;
        }
        sqlite3_close_v2(db);
    }

    // The table must exist already, since statements are compiled against it. After a failure the
    // statements made so far are left for the destructor.
    bool Prepare() {
        const std::pair<const char*, Statement*> all[] = {
            {kSet, &set}, {kGetInt, &getInt}, {kGetText, &getText}, {kAddInt, &addInt}, {kSetIfGreater, &setIfGreater},
            {kTake, &take}};
        for (const auto& [sql, s] : all)
            if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s->stmt, nullptr) != SQLITE_OK) return false;
        return true;
    }

    // SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the key must stay alive
    // until the bindings are cleared; each caller does that before it returns. The length is
    // passed because a string_view need not end in a zero byte.
    void BindKey(sqlite3_stmt* stmt, std::string_view key) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    }

    // Steps a bound write to its end; the statement is reset and unbound either way.
    void Write(std::string_view key) {
        const int rc = sqlite3_step(set.stmt);
        if (rc != SQLITE_DONE) {
            Log::Error("progress not saved: \"" + std::string(key) + "\": " + Message(db, rc));
        }
        sqlite3_reset(set.stmt);
        sqlite3_clear_bindings(set.stmt);
        // The hook runs after the reset, so the statement is free again if the hook uses this
        // store.
        if (rc == SQLITE_DONE) Committed();
    }
    // A write to the file is committed: a face that keeps the folder elsewhere copies it now.
    void Committed() {
        // A store in memory has no file and never calls the hook. The hook is tested first because
        // calling an empty std::function throws.
        if (!file.empty() && AfterWriteHook()) AfterWriteHook()();
    }
};

Store::Store(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// One hook serves all the stores of the process; a new one replaces the old, and an empty one
// turns it off.
void Store::SetAfterWrite(std::function<void()> hook) { AfterWriteHook() = std::move(hook); }
// Defined here, where Impl is complete, because unique_ptr needs the whole type to delete it.
Store::~Store() = default;

std::unique_ptr<Store> Store::OpenInMemory() {
    auto impl = std::make_unique<Impl>();
    if (sqlite3_open(":memory:", &impl->db) != SQLITE_OK || ExecText(impl->db, kSchema, nullptr) ||
        !impl->Prepare()) {
        // Only an allocation failure gets here. The store then keeps nothing: reads give the
        // missing-key values and writes are dropped, and the game still runs.
        Log::Error("cannot create an in-memory store: " +
                   std::string(impl->db ? sqlite3_errmsg(impl->db) : "out of memory") +
                   "; progress will not be kept");
        // The replacement has null statements and no connection, which the methods below test for
        // before doing anything.
        impl = std::make_unique<Impl>();
    }
    return std::unique_ptr<Store>(new Store(std::move(impl)));
}

namespace {
Store::OpenObserver& Observer() {
    static Store::OpenObserver observer;
    return observer;
}
}  // namespace

void Store::SetOpenObserver(OpenObserver observer) { Observer() = std::move(observer); }

std::unique_ptr<Store> Store::Open(const fs::path& dataDir) {
    // Called before the folder is created or touched, and also when the path is empty.
    if (Observer()) Observer()(dataDir);
    auto inMemory = [](const std::string& why) {
        Log::Error(why + "; progress will not be kept after this run");
        return OpenInMemory();
    };
    if (dataDir.empty()) return inMemory("no data folder could be found");

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) return inMemory("cannot create the data folder " + dataDir.string() + ": " + ec.message());

    const fs::path file = dataDir / kFileName;
    // Held until the function returns, so that moving a damaged file and creating the fresh one
    // happen in the same turn; another opener cannot get in between. It needs a name, as an
    // unnamed object would release the lock at once.
    const OpenerTurn turn(dataDir);
    Opened opened = OpenFile(file);
    if (opened.outcome == OpenOutcome::Damaged) {
        const fs::path aside = AsideName(file);
        std::string why;
        if (!MoveAside(file, aside, why)) {
            return inMemory("the store " + file.string() + " is damaged (" + opened.reason +
                            ") and cannot be moved aside: " + why);
        }
        Log::Error("the store " + file.string() + " is damaged (" + opened.reason +
                   "); moved it to " + aside.string() + " and started a fresh store at " +
                   file.string());
        // Tried only once more: if the fresh file fails too, whatever the outcome, the check below
        // goes to memory.
        opened = OpenFile(file);
    }
    if (opened.outcome != OpenOutcome::Ok) {
        return inMemory("cannot write the store " + file.string() + ": " + opened.reason);
    }

    auto impl = std::make_unique<Impl>();
    // From here the Impl owns the connection, so the early return below closes it.
    impl->db = opened.db;
    impl->file = file;
    if (!impl->Prepare()) {
        return inMemory("cannot use the store " + file.string() + ": " + sqlite3_errmsg(impl->db));
    }
    return std::unique_ptr<Store>(new Store(std::move(impl)));
}

void Store::SetInt(std::string_view key, std::int32_t value) {
    if (!impl_->set.stmt) return;
    impl_->BindKey(impl_->set.stmt, key);
    sqlite3_bind_int(impl_->set.stmt, 2, value);
    impl_->Write(key);
}

void Store::SetString(std::string_view key, std::string_view value) {
    if (!impl_->set.stmt) return;
    impl_->BindKey(impl_->set.stmt, key);
    sqlite3_bind_text(impl_->set.stmt, 2, value.data(), static_cast<int>(value.size()),
                      SQLITE_STATIC);
    impl_->Write(key);
}

// With 5 stored, a change of 3 returns 8. If the write fails, the value still stored is read back
// and returned instead.
std::int32_t Store::AddInt(std::string_view key, std::int32_t change) {
    sqlite3_stmt* s = impl_->addInt.stmt;
    if (!s) return 0;
    impl_->BindKey(s, key);
    sqlite3_bind_int(s, 2, change);
    int rc = sqlite3_step(s);
    std::optional<std::int32_t> value;
    if (rc == SQLITE_ROW) {
        value = sqlite3_column_int(s, 0);
        // The first step gives the new value, but the statement commits only when it runs to its
        // end. A value whose second step fails is therefore thrown away.
        rc = sqlite3_step(s);
    }
    if (rc != SQLITE_DONE) {
        Log::Error("progress not saved: \"" + std::string(key) + "\": " + Message(impl_->db, rc));
        value.reset();
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (value) impl_->Committed();
    return value ? *value : GetInt(key);
}

bool Store::SetIntIfGreater(std::string_view key, std::int32_t value) {
    sqlite3_stmt* s = impl_->setIfGreater.stmt;
    if (!s) return false;
    impl_->BindKey(s, key);
    sqlite3_bind_int(s, 2, value);
    const int rc = sqlite3_step(s);
    // The change count belongs to the last finished write, so it is looked at only when this one
    // finished; 0 then means the WHERE held it back.
    const bool written = rc == SQLITE_DONE && sqlite3_changes(impl_->db) > 0;
    if (rc != SQLITE_DONE) Log::Error("progress not saved: \"" + std::string(key) + "\": " + Message(impl_->db, rc));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (written) impl_->Committed();
    return written;
}

bool Store::TakeInt(std::string_view key, std::int32_t amount) {
    sqlite3_stmt* s = impl_->take.stmt;
    // A negative amount is refused because subtracting it would add to the stored value.
    if (!s || amount < 0) return false;
    impl_->BindKey(s, key);
    sqlite3_bind_int(s, 2, amount);
    const int rc = sqlite3_step(s);
    const bool taken = rc == SQLITE_DONE && sqlite3_changes(impl_->db) > 0;
    if (rc != SQLITE_DONE) Log::Error("progress not saved: \"" + std::string(key) + "\": " + Message(impl_->db, rc));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (taken) impl_->Committed();
    return taken;
}

std::int32_t Store::GetInt(std::string_view key) {
    sqlite3_stmt* s = impl_->getInt.stmt;
    if (!s) return 0;
    impl_->BindKey(s, key);
    std::int32_t value = 0;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        value = sqlite3_column_int(s, 0);
    } else if (rc != SQLITE_DONE) {
        // Ending without a row is not an error: the key is missing or holds no 32-bit integer, and
        // the answer is 0.
        Log::Error("progress not read: \"" + std::string(key) + "\": " + Message(impl_->db, rc));
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return value;
}

std::string Store::GetString(std::string_view key) {
    sqlite3_stmt* s = impl_->getText.stmt;
    if (!s) return {};
    impl_->BindKey(s, key);
    std::string value;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // Copied with its byte length, so a zero byte inside the text is kept, and copied before
        // the reset, after which SQLite's pointer is no longer valid.
        value.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    } else if (rc != SQLITE_DONE) {
        Log::Error("progress not read: \"" + std::string(key) + "\": " + Message(impl_->db, rc));
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return value;
}

std::vector<Store::Entry> Store::All() {
    std::vector<Entry> out;
    if (!impl_->db) return out;
    Statement s;
    int rc = sqlite3_prepare_v2(impl_->db, kAll, -1, &s.stmt, nullptr);
    // A failed prepare skips the loop and is logged below. The body sets `rc` back to SQLITE_OK so
    // that the test at the top lets the next step run.
    while (rc == SQLITE_OK && (rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        Entry e;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
        e.key.assign(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(s.stmt, 0)));
        // Read before the value is fetched, because fetching it as text may convert it and leave
        // the reported type undefined.
        const int type = sqlite3_column_type(s.stmt, 1);
        if (type == SQLITE_INTEGER) {
            // Read in 64 bits with no range test, so 3000000000 is listed here although GetInt
            // gives 0 for it.
            e.value = static_cast<std::int64_t>(sqlite3_column_int64(s.stmt, 1));
        } else if (type == SQLITE_BLOB) {
            e.kind = Kind::Blob;
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s.stmt, 1));
            e.value = std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(s.stmt, 1)));
        } else {
            e.kind = type == SQLITE_FLOAT ? Kind::Real : Kind::Text;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
            e.value = std::string(text ? text : "",
                                  static_cast<size_t>(sqlite3_column_bytes(s.stmt, 1)));
        }
        out.push_back(std::move(e));
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) Log::Error("cannot list the store: " + Message(impl_->db, rc));
    return out;
}

// Also true for a store from OpenToRead, which has a file but does not write to it.
bool Store::Persistent() const { return !impl_->file.empty(); }

const fs::path& Store::File() const { return impl_->file; }

fs::path Store::DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask. Next come HOME and then the user
    // database; when none gives a folder the path is empty, and Open keeps the progress in memory.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "beatduel";
    const char* home = std::getenv("HOME");
    std::string homeDir = home && *home ? home : "";
    if (homeDir.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
    }
    if (homeDir.empty()) return {};
    return fs::path(homeDir) / ".local" / "share" / "beatduel";
}

namespace {

// An unset `dataDir` means the default folder, while one set to an empty path is used as it is and
// leads to a store in memory.
struct InstanceState {
    std::optional<fs::path> dataDir;
    std::unique_ptr<Store> store;
};

InstanceState& Global() {
    static InstanceState state;
    return state;
}

}  // namespace

Store& Store::Instance() {
    InstanceState& g = Global();
    if (!g.store) g.store = Open(DataDir());
    return *g.store;
}

// Destroys the shared store, so references from Instance are invalid after this; the next Instance
// call opens the new folder.
void Store::SetDataDir(fs::path dataDir) {
    InstanceState& g = Global();
    g.dataDir = std::move(dataDir);
    g.store.reset();
}

fs::path Store::DataDir() {
    const InstanceState& g = Global();
    return g.dataDir ? *g.dataDir : DefaultDataDir();
}

// Null with an empty `error` means there is no store file yet; null with a text means it could not
// be read. It creates nothing, repairs nothing and moves nothing aside.
std::unique_ptr<Store> Store::OpenToRead(const fs::path& dataDir, std::string& error) {
    error.clear();
    const fs::path file = dataDir / kFileName;
    std::error_code ec;
    if (dataDir.empty() || !fs::is_regular_file(file, ec)) return nullptr;
    if (Observer()) Observer()(dataDir);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    auto fail = [&](const std::string& why) -> std::unique_ptr<Store> {
        error = "the store " + file.string() + " cannot be read: " + why;
        sqlite3_close_v2(db);
        return nullptr;
    };
    if (rc != SQLITE_OK) return fail(Message(db, rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);  // the game may be writing
    std::string check;
    rc = ExecText(db, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return fail(IsDamage(rc) ? "it is damaged or not a store (" + Message(db, rc) + ")" : Message(db, rc));
    if (check != "ok") return fail("it is damaged (integrity check: " + check + ")");
    Statement probe;
    // Compiling the query, without running it, shows whether the table and its two columns are
    // there.
    rc = sqlite3_prepare_v2(db, kAll, -1, &probe.stmt, nullptr);
    if (rc != SQLITE_OK) return fail("it holds no saved progress (" + Message(db, rc) + ")");
    auto impl = std::make_unique<Impl>();
    impl->db = db;
    impl->file = file;
    // Reads only: the write statement stays unprepared, so a Set does nothing.
    if (sqlite3_prepare_v3(db, kGetInt, -1, SQLITE_PREPARE_PERSISTENT, &impl->getInt.stmt, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db, kGetText, -1, SQLITE_PREPARE_PERSISTENT, &impl->getText.stmt, nullptr) != SQLITE_OK) {
        // The text is taken while the connection is open. `probe` is still unfinalized when the
        // Impl closes it; sqlite3_close_v2 allows that and finishes once `probe` is gone.
        error = "the store " + file.string() + " cannot be read: " + sqlite3_errmsg(db);
        return nullptr;  // the Impl closes the connection
    }
    return std::unique_ptr<Store>(new Store(std::move(impl)));
}

// An empty path with an empty `error` means there was nothing to reset. Stores open on this file
// should be closed first, since an open connection would follow the renamed file and go on writing
// to the copy.
fs::path Store::ResetKeepingCopy(const fs::path& dataDir, std::string& error) {
    error.clear();
    const fs::path file = dataDir / kFileName;
    std::error_code ec;
    if (dataDir.empty() || !fs::exists(file, ec)) return {};
    // Fold the write-ahead log into the file first, so that the copy is one whole file (a
    // damaged store is moved as it is, log files and all).
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
    // Closed before the move, so that this connection does not hold the files while they are
    // renamed.
    sqlite3_close_v2(db);
    const fs::path copy = AsideName(file, "reset");
    if (!MoveAside(file, copy, error)) {
        error = "cannot move " + file.string() + " to " + copy.string() + ": " + error;
        return {};
    }
    return copy;
}

}  // namespace bd
