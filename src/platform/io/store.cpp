#include "platform/store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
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

constexpr const char* kSet =
    "INSERT INTO progress (key, value) VALUES (?1, ?2)"
    " ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kGetInt =
    "SELECT value FROM progress WHERE key = ?1 AND typeof(value) = 'integer'"
    " AND value BETWEEN -2147483648 AND 2147483647";
constexpr const char* kGetText =
    "SELECT value FROM progress WHERE key = ?1 AND typeof(value) = 'text'";
constexpr const char* kAll = "SELECT key, value FROM progress ORDER BY key";
// The value as GetInt reads it, inside the one statement that changes it: nothing can write
// between the read and the write. (An INSERT from a SELECT needs its WHERE before ON CONFLICT.)
#define BD_READ_INT                                                                           \
    "coalesce((SELECT CASE WHEN typeof(value) = 'integer' AND value BETWEEN -2147483648 AND" \
    " 2147483647 THEN value ELSE 0 END FROM progress WHERE key = ?1), 0)"
constexpr const char* kAddInt =
    "INSERT INTO progress (key, value)"
    " SELECT ?1, max(-2147483648, min(2147483647, " BD_READ_INT " + ?2)) WHERE true"
    " ON CONFLICT (key) DO UPDATE SET value = excluded.value RETURNING value";
constexpr const char* kSetIfGreater =
    "INSERT INTO progress (key, value) SELECT ?1, ?2 WHERE ?2 > " BD_READ_INT
    " ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kTake =
    "INSERT INTO progress (key, value) SELECT ?1, " BD_READ_INT " - ?2 WHERE " BD_READ_INT " >= ?2"
    " ON CONFLICT (key) DO UPDATE SET value = excluded.value";
#undef BD_READ_INT

std::function<void()>& AfterWriteHook() {
    static std::function<void()> hook;
    return hook;
}

struct Guard {
    std::function<void()> before, after;
};
Guard& WriteGuard() {
    static Guard guard;
    return guard;
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

using Trouble = Store::Trouble;

struct Opened {
    sqlite3* db = nullptr;
    bool damaged = false;
    Trouble trouble = Trouble::None;  // why it cannot be written (not damaged)
    std::string reason;
};

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string Message(sqlite3* db, int rc) {
    std::string m = sqlite3_errstr(rc);
    if (db && sqlite3_errcode(db) == rc) {
        const char* detail = sqlite3_errmsg(db);
        if (detail && m != detail) m = m + ": " + detail;
    }
    return m;
}

bool FolderWritable(const fs::path& file) { return ::access(file.parent_path().c_str(), W_OK) == 0; }

// What kept a write (or the open's set-up) from reaching the file.
Trouble Classify(int rc, const fs::path& file) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_FULL) return Trouble::DiskFull;
    if (primary == SQLITE_READONLY || primary == SQLITE_PERM) return Trouble::ReadOnly;
    std::error_code ec;
    if (!file.empty() && fs::is_directory(file, ec)) return Trouble::InTheWay;
    if (!file.empty() && !FolderWritable(file)) return Trouble::ReadOnly;
    return Trouble::WriteFailed;
}

// Runs one statement that may return one text row (the pragmas); nothing on error.
int ExecText(sqlite3* db, const char* sql, std::string* firstColumn) {
    Statement s;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.stmt);
    if (rc == SQLITE_ROW && firstColumn) {
        const unsigned char* text = sqlite3_column_text(s.stmt, 0);
        *firstColumn = text ? reinterpret_cast<const char*>(text) : "";
    }
    while (rc == SQLITE_ROW) rc = sqlite3_step(s.stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// ExecText, tried again while another process holds the lock (a step SQLite refuses at once,
// without its busy handler, where it sees a possible deadlock).
int ExecWaiting(sqlite3* db, const char* sql, std::string* firstColumn) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        const int rc = ExecText(db, sql, firstColumn);
        const int primary = rc & 0xff;
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || std::chrono::steady_clock::now() > giveUp)
            return rc;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The first line of the integrity check, which reads every page and every key: a quick check
// does not see keys out of order (a key's bytes changed on disk), and such a store would show
// "Coins" twice and pay later rewards to the wrong row. A store of a few keys checks in well
// under a millisecond.
int CheckIntegrity(sqlite3* db, std::string& firstLine, bool waiting) {
    constexpr const char* kCheck = "PRAGMA integrity_check(1)";
    return waiting ? ExecWaiting(db, kCheck, &firstLine) : ExecText(db, kCheck, &firstLine);
}

constexpr const char* kLockFile = "progress.db.lock";

// Processes opening one store at once (two games started together) take turns for the open's
// set-up: racing to set up a new file, SQLite refused some steps ("database is locked"), some only
// after its whole busy timeout. The turn is a lock on a file beside the store, released when the
// opener closes it (or dies).
class OpenerTurn {
public:
    explicit OpenerTurn(const fs::path& dataDir) {
        fd_ = ::open((dataDir / kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);  // without the file (a read-only folder), no turns
    }
    ~OpenerTurn() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenerTurn(const OpenerTurn&) = delete;
    OpenerTurn& operator=(const OpenerTurn&) = delete;

private:
    int fd_ = -1;
};

Opened Fail(sqlite3* db, Trouble trouble, std::string reason) {
    sqlite3_close_v2(db);
    return {nullptr, false, trouble, std::move(reason)};
}
Opened Damaged(sqlite3* db, std::string reason) {
    sqlite3_close_v2(db);
    return {nullptr, true, Trouble::None, std::move(reason)};
}

// Opens the file for writing with the store's settings (the log, syncing, waiting for others).
int Connect(const fs::path& file, sqlite3** db, std::string* mode, Store::Syncing syncing) {
    int rc = sqlite3_open_v2(file.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(*db, 1);
    sqlite3_busy_timeout(*db, 5000);  // `beatduel progress show` may read while the game writes
    if (sqlite3_db_readonly(*db, "main") == 1) return SQLITE_READONLY;
    const bool forThisRun = syncing == Store::Syncing::ForThisRun;
    // Before the switch to the log, which is itself a write that would wait for the disk.
    if (forThisRun && (rc = ExecWaiting(*db, "PRAGMA synchronous = OFF", nullptr)) != SQLITE_OK) return rc;
    rc = ExecWaiting(*db, "PRAGMA journal_mode = WAL", mode);
    if (rc != SQLITE_OK || forThisRun) return rc;
    return ExecWaiting(*db, "PRAGMA synchronous = FULL", nullptr);
}

// Opens the database file and makes sure it is an intact, writable store.
Opened OpenFile(const fs::path& file, Store::Syncing syncing) {
    sqlite3* db = nullptr;
    std::string mode;
    int rc = Connect(file, &db, &mode, syncing);
    if (rc != SQLITE_OK) {
        if (IsDamage(rc)) return Damaged(db, Message(db, rc));
        if ((rc & 0xff) == SQLITE_READONLY && sqlite3_db_readonly(db, "main") == 1)
            return Fail(db, Trouble::ReadOnly, "the file is read-only");
        return Fail(db, Classify(rc, file), Message(db, rc));
    }
    if (mode != "wal") return Fail(db, Trouble::WriteFailed, "cannot use a write-ahead log (" + mode + ")");
    std::string check;
    rc = CheckIntegrity(db, check, true);
    if (rc != SQLITE_OK) {
        if (IsDamage(rc)) return Damaged(db, Message(db, rc));
        return Fail(db, Classify(rc, file), Message(db, rc));
    }
    if (check != "ok") return Damaged(db, "integrity check: " + check);
    rc = ExecWaiting(db, kSchema, nullptr);
    if (rc != SQLITE_OK) {
        if (IsDamage(rc)) return Damaged(db, Message(db, rc));
        return Fail(db, Classify(rc, file), Message(db, rc));
    }
    // Take the write lock once, so that a folder where the log cannot be written shows up now
    // rather than as a lost write later.
    rc = ExecWaiting(db, "BEGIN IMMEDIATE", nullptr);
    if (rc == SQLITE_OK) rc = ExecWaiting(db, "COMMIT", nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return Fail(db, Classify(rc, file), Message(db, rc));
    }
    return {db, false, Trouble::None, {}};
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
    for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate.string() + "-wal", ec); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

// Moves the file and its log files aside; nothing is deleted.
Status MoveAside(const fs::path& file, const fs::path& aside) {
    std::error_code ec;
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path side = file.string() + suffix;
        if (fs::exists(side, ec)) {
            fs::rename(side, aside.string() + suffix, ec);
            if (ec) return Error(ec.message());
        }
    }
    fs::rename(file, aside, ec);
    if (ec) return Error(ec.message());
    return {};
}

}  // namespace

struct Store::Impl {
    sqlite3* db = nullptr;
    fs::path file;
    Syncing syncing = Syncing::Durable;
    Statement set, getInt, getText, addInt, setIfGreater, take;
    int readTurn = -1;  // a reader's shared turn, held while it reads a file nobody has open
    int depth = 0;      // InOneStep levels under way
    bool stepFailed = false, stepChanged = false;
    std::string stepError;
    Problem problem;

    ~Impl() {
        Close();
        if (readTurn >= 0) ::close(readTurn);
    }

    void Close() {
        // Statements first, then the connection (the last connection checkpoints the log).
        for (Statement* s : {&set, &getInt, &getText, &addInt, &setIfGreater, &take}) {
            sqlite3_finalize(s->stmt);
            s->stmt = nullptr;
        }
        sqlite3_close_v2(db);
        db = nullptr;
    }

    bool Prepare() {
        const std::pair<const char*, Statement*> all[] = {
            {kSet, &set}, {kGetInt, &getInt}, {kGetText, &getText}, {kAddInt, &addInt}, {kSetIfGreater, &setIfGreater},
            {kTake, &take}};
        for (const auto& [sql, s] : all)
            if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s->stmt, nullptr) != SQLITE_OK) return false;
        return true;
    }

    // Opens the file again after the write guard brought the folder up to date.
    void Reconnect() {
        Close();
        std::string mode;
        int rc = Connect(file, &db, &mode, syncing);
        // The folder may have lost the file meanwhile (another tab started over): a fresh store.
        if (rc == SQLITE_OK) rc = ExecWaiting(db, kSchema, nullptr);
        if (rc != SQLITE_OK || !Prepare()) {
            const std::string why = "cannot open the store " + file.string() + " again: " + Message(db, rc);
            Log::Error(why);
            Note(rc == SQLITE_OK ? Trouble::UnknownLayout : Classify(rc, file), why);
            Close();
        }
    }

    void Note(Trouble kind, std::string reason) {
        static std::uint64_t serials = 0;
        if (problem.kind == Trouble::None) problem = {kind, std::move(reason), ++serials};
    }

    // False when a write must not be tried: an earlier write of the same step failed.
    bool MayWrite() const { return !(depth > 0 && stepFailed); }

    // After a write statement ran: logs a failure (and fails the step under way), and tells
    // the face of a committed change.
    void Wrote(std::string_view key, int rc, bool changed) {
        if (rc != SQLITE_DONE) {
            const std::string why = "progress not saved: \"" + std::string(key) + "\": " + Message(db, rc);
            Log::Error(why);
            Note(Classify(rc, file), why);
            if (depth > 0 && !stepFailed) {
                stepFailed = true;
                stepError = why;
            }
            return;
        }
        if (!changed) return;
        if (depth > 0) stepChanged = true;
        else Committed();
    }

    void BindKey(sqlite3_stmt* stmt, std::string_view key) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    }

    // Steps a bound write to its end; the statement is reset and unbound either way.
    void Write(std::string_view key) {
        const int rc = sqlite3_step(set.stmt);
        sqlite3_reset(set.stmt);
        sqlite3_clear_bindings(set.stmt);
        Wrote(key, rc, true);
    }
    // A write to the file is committed: a face that keeps the folder elsewhere copies it now.
    void Committed() {
        if (!file.empty() && AfterWriteHook()) AfterWriteHook()();
    }

    // One change to a store file under the face's write guard: the folder is brought up to date
    // (and the connection opened again on it) before, and let go after. Nothing for a change
    // inside a step (the step holds the guard) or for an in-memory store.
    class Change {
    public:
        explicit Change(Impl& impl) {
            const Guard& g = WriteGuard();
            if (impl.depth > 0 || impl.file.empty() || !impl.set.stmt || !g.before) return;
            impl.Close();
            g.before();
            impl.Reconnect();
            held_ = true;
        }
        ~Change() {
            if (held_ && WriteGuard().after) WriteGuard().after();
        }
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

    private:
        bool held_ = false;
    };
};

Store::Store(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

void Store::SetAfterWrite(std::function<void()> hook) { AfterWriteHook() = std::move(hook); }
void Store::SetWriteGuard(std::function<void()> before, std::function<void()> after) {
    WriteGuard() = {std::move(before), std::move(after)};
}
Store::~Store() = default;

const Store::Problem& Store::CurrentProblem() const { return impl_->problem; }
void Store::ReportProblem(Trouble kind, std::string reason) { impl_->Note(kind, std::move(reason)); }

std::unique_ptr<Store> Store::OpenInMemory() {
    auto impl = std::make_unique<Impl>();
    if (sqlite3_open(":memory:", &impl->db) != SQLITE_OK || ExecText(impl->db, kSchema, nullptr) ||
        !impl->Prepare()) {
        // Only an allocation failure gets here. The store then keeps nothing: reads give the
        // missing-key values and writes are dropped, and the game still runs.
        Log::Error("cannot create an in-memory store: " +
                   std::string(impl->db ? sqlite3_errmsg(impl->db) : "out of memory") +
                   "; progress will not be kept");
        impl = std::make_unique<Impl>();
    }
    return std::unique_ptr<Store>(new Store(std::move(impl)));
}

namespace {
Store::OpenObserver& Observer() {
    static Store::OpenObserver observer;
    return observer;
}

Trouble FolderTrouble(const std::error_code& ec) {
    if (ec == std::errc::permission_denied || ec == std::errc::read_only_file_system) return Trouble::ReadOnly;
    if (ec == std::errc::not_a_directory || ec == std::errc::file_exists) return Trouble::InTheWay;
    if (ec == std::errc::no_space_on_device) return Trouble::DiskFull;
    return Trouble::NoFolder;
}
}  // namespace

void Store::SetOpenObserver(OpenObserver observer) { Observer() = std::move(observer); }

std::unique_ptr<Store> Store::Open(const fs::path& dataDir, Syncing syncing) {
    if (Observer()) Observer()(dataDir);
    auto inMemory = [](Trouble kind, const std::string& why) {
        Log::Error(why + "; progress will not be kept after this run");
        auto store = OpenInMemory();
        store->impl_->Note(kind, why);
        return store;
    };
    if (dataDir.empty()) return inMemory(Trouble::NoFolder, "no data folder could be found");

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        return inMemory(FolderTrouble(ec),
                        "cannot create the data folder " + dataDir.string() + ": " + ec.message());
    }

    const fs::path file = dataDir / kFileName;
    const OpenerTurn turn(dataDir);
    Opened opened = OpenFile(file, syncing);
    if (opened.damaged) {
        const fs::path aside = AsideName(file);
        if (Status moved = MoveAside(file, aside); !moved) {
            return inMemory(Classify(SQLITE_IOERR, file), "the store " + file.string() + " is damaged (" +
                                                               opened.reason + ") and cannot be moved aside: " +
                                                               moved.error().Text());
        }
        Log::Error("the store " + file.string() + " is damaged (" + opened.reason +
                   "); moved it to " + aside.string() + " and started a fresh store at " +
                   file.string());
        opened = OpenFile(file, syncing);
        if (opened.damaged) opened.trouble = Trouble::WriteFailed;
    }
    if (!opened.db) {
        return inMemory(opened.trouble, "cannot write the store " + file.string() + ": " + opened.reason);
    }

    auto impl = std::make_unique<Impl>();
    impl->db = opened.db;
    impl->file = file;
    impl->syncing = syncing;
    if (!impl->Prepare()) {
        // A table of another layout under the store's name (a store made by another version).
        return inMemory(Trouble::UnknownLayout,
                        "cannot use the store " + file.string() + ": " + sqlite3_errmsg(impl->db));
    }
    return std::unique_ptr<Store>(new Store(std::move(impl)));
}

void Store::WriteBeside(const std::function<void()>& write) {
    Impl& impl = *impl_;
    if (impl.depth > 0) {
        write();
        impl.stepChanged = true;
        return;
    }
    const Impl::Change guard(impl);
    write();
    impl.Committed();
}

Status Store::InOneStep(const std::function<bool()>& change) {
    Impl& impl = *impl_;
    if (!impl.db || !impl.set.stmt) {
        change();  // nothing to keep it in: a store that only reads, or none at all
        return {};
    }
    if (impl.depth > 0) {
        // Part of the step under way: its own drop is a savepoint's.
        if (impl.stepFailed) return Error(impl.stepError);
        ExecText(impl.db, "SAVEPOINT inner", nullptr);
        ++impl.depth;
        const bool keep = change();
        --impl.depth;
        if (impl.stepFailed) return Error(impl.stepError);
        if (!keep) ExecText(impl.db, "ROLLBACK TO inner", nullptr);
        ExecText(impl.db, "RELEASE inner", nullptr);
        return {};
    }
    const Impl::Change guard(impl);
    if (!impl.db) return Error(impl.problem.reason);
    int rc = ExecWaiting(impl.db, "BEGIN IMMEDIATE", nullptr);
    if (rc != SQLITE_OK) {
        const std::string why = "progress not saved: cannot start a change: " + Message(impl.db, rc);
        Log::Error(why);
        impl.Note(Classify(rc, impl.file), why);
        return Error(why);
    }
    impl.stepFailed = impl.stepChanged = false;
    impl.stepError.clear();
    ++impl.depth;
    const bool keep = change();
    --impl.depth;
    const bool failed = impl.stepFailed, changed = impl.stepChanged;
    std::string error = std::move(impl.stepError);
    impl.stepFailed = impl.stepChanged = false;
    if (failed || !keep) {
        // A failed statement may have ended the transaction already; the rollback is then a no-op.
        sqlite3_exec(impl.db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (failed) return Error(error);
        return {};
    }
    rc = ExecWaiting(impl.db, "COMMIT", nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_exec(impl.db, "ROLLBACK", nullptr, nullptr, nullptr);
        const std::string why = "progress not saved: the change was not committed: " + Message(impl.db, rc);
        Log::Error(why);
        impl.Note(Classify(rc, impl.file), why);
        return Error(why);
    }
    if (changed) impl.Committed();
    return {};
}

void Store::SetInt(std::string_view key, std::int32_t value) {
    if (!impl_->set.stmt || !impl_->MayWrite()) return;
    const Impl::Change guard(*impl_);
    if (!impl_->set.stmt) return;
    impl_->BindKey(impl_->set.stmt, key);
    sqlite3_bind_int(impl_->set.stmt, 2, value);
    impl_->Write(key);
}

void Store::SetString(std::string_view key, std::string_view value) {
    if (!impl_->set.stmt || !impl_->MayWrite()) return;
    const Impl::Change guard(*impl_);
    if (!impl_->set.stmt) return;
    impl_->BindKey(impl_->set.stmt, key);
    sqlite3_bind_text(impl_->set.stmt, 2, value.data(), static_cast<int>(value.size()),
                      SQLITE_STATIC);
    impl_->Write(key);
}

std::int32_t Store::AddInt(std::string_view key, std::int32_t change) {
    if (!impl_->addInt.stmt) return 0;
    if (!impl_->MayWrite()) return GetInt(key);
    const Impl::Change guard(*impl_);
    sqlite3_stmt* s = impl_->addInt.stmt;
    if (!s) return 0;
    impl_->BindKey(s, key);
    sqlite3_bind_int(s, 2, change);
    int rc = sqlite3_step(s);
    std::optional<std::int32_t> value;
    if (rc == SQLITE_ROW) {
        value = sqlite3_column_int(s, 0);
        rc = sqlite3_step(s);
    }
    if (rc != SQLITE_DONE) value.reset();
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    impl_->Wrote(key, rc, true);
    return value ? *value : GetInt(key);
}

bool Store::SetIntIfGreater(std::string_view key, std::int32_t value) {
    if (!impl_->setIfGreater.stmt || !impl_->MayWrite()) return false;
    const Impl::Change guard(*impl_);
    sqlite3_stmt* s = impl_->setIfGreater.stmt;
    if (!s) return false;
    impl_->BindKey(s, key);
    sqlite3_bind_int(s, 2, value);
    const int rc = sqlite3_step(s);
    const bool written = rc == SQLITE_DONE && sqlite3_changes(impl_->db) > 0;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    impl_->Wrote(key, rc, written);
    return written;
}

bool Store::TakeInt(std::string_view key, std::int32_t amount) {
    if (!impl_->take.stmt || amount < 0 || !impl_->MayWrite()) return false;
    const Impl::Change guard(*impl_);
    sqlite3_stmt* s = impl_->take.stmt;
    if (!s) return false;
    impl_->BindKey(s, key);
    sqlite3_bind_int(s, 2, amount);
    const int rc = sqlite3_step(s);
    const bool taken = rc == SQLITE_DONE && sqlite3_changes(impl_->db) > 0;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    impl_->Wrote(key, rc, taken);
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
    while (rc == SQLITE_OK && (rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        Entry e;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
        e.key.assign(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(s.stmt, 0)));
        const int type = sqlite3_column_type(s.stmt, 1);
        if (type == SQLITE_INTEGER) {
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

bool Store::Persistent() const { return !impl_->file.empty(); }

const fs::path& Store::File() const { return impl_->file; }

fs::path Store::DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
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

struct InstanceState {
    std::optional<fs::path> dataDir;
    Store::Syncing syncing = Store::Syncing::Durable;
    std::unique_ptr<Store> store;
    Store::Problem folderProblem;
};

InstanceState& Global() {
    static InstanceState state;
    return state;
}

// "file:/path/progress.db?immutable=1", with the path's special characters escaped.
std::string ImmutableUri(const fs::path& file) {
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

Store& Store::Instance() {
    InstanceState& g = Global();
    if (!g.store) {
        g.store = Open(DataDir(), g.syncing);
        if (g.folderProblem.kind != Trouble::None) g.store->ReportProblem(g.folderProblem.kind, g.folderProblem.reason);
    }
    return *g.store;
}

void Store::SetDataDir(fs::path dataDir, Syncing syncing) {
    InstanceState& g = Global();
    g.dataDir = std::move(dataDir);
    g.syncing = syncing;
    g.store.reset();
    g.folderProblem = {};
}

void Store::SetDataDirProblem(Trouble kind, std::string reason) {
    InstanceState& g = Global();
    g.folderProblem = {kind, reason, 0};
    if (g.store) g.store->ReportProblem(kind, std::move(reason));
}

Store::Syncing Store::DataDirSyncing() { return Global().syncing; }

fs::path Store::DataDir() {
    const InstanceState& g = Global();
    return g.dataDir ? *g.dataDir : DefaultDataDir();
}

Result<std::unique_ptr<Store>> Store::OpenToRead(const fs::path& dataDir) {
    const fs::path file = dataDir / kFileName;
    const fs::path log = file.string() + "-wal";
    std::error_code ec;
    if (dataDir.empty() || !fs::is_regular_file(file, ec)) return std::unique_ptr<Store>();
    if (Observer()) Observer()(dataDir);
    auto impl = std::make_unique<Impl>();
    // With no log beside it, nobody has the store open (a writer keeps its log while it is
    // open). Reading it as it stands then needs no log files of its own, which a read-only
    // folder could not hold and which would otherwise stay behind. The opener's turn, shared
    // with other readers, keeps a game from opening it meanwhile; the lock file is not created.
    if (!fs::exists(log, ec)) {
        impl->readTurn = ::open((dataDir / kLockFile).c_str(), O_RDONLY | O_CLOEXEC);
        if (impl->readTurn >= 0) ::flock(impl->readTurn, LOCK_SH);
    }
    const bool asItStands = !fs::exists(log, ec);
    int rc = asItStands ? sqlite3_open_v2(ImmutableUri(file).c_str(), &impl->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                        : sqlite3_open_v2(file.c_str(), &impl->db, SQLITE_OPEN_READONLY, nullptr);
    auto fail = [&](const std::string& why) -> Result<std::unique_ptr<Store>> {
        return Error("the store " + file.string() + " cannot be read: " + why);
    };
    sqlite3* db = impl->db;
    if (rc != SQLITE_OK) return fail(Message(db, rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);  // the game may be writing
    std::string check;
    rc = CheckIntegrity(db, check, false);
    if (rc != SQLITE_OK) return fail(IsDamage(rc) ? "it is damaged or not a store (" + Message(db, rc) + ")" : Message(db, rc));
    if (check != "ok") return fail("it is damaged (integrity check: " + check + ")");
    Statement probe;
    rc = sqlite3_prepare_v2(db, kAll, -1, &probe.stmt, nullptr);
    if (rc != SQLITE_OK) return fail("it holds no saved progress (" + Message(db, rc) + ")");
    impl->file = file;
    // Reads only: the write statements stay unprepared, so a Set does nothing.
    if (sqlite3_prepare_v3(db, kGetInt, -1, SQLITE_PREPARE_PERSISTENT, &impl->getInt.stmt, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db, kGetText, -1, SQLITE_PREPARE_PERSISTENT, &impl->getText.stmt, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(db));
    return std::unique_ptr<Store>(new Store(std::move(impl)));
}

Result<fs::path> Store::ResetKeepingCopy(const fs::path& dataDir) {
    const fs::path file = dataDir / kFileName;
    std::error_code ec;
    if (dataDir.empty() || !fs::exists(file, ec)) return fs::path();
    const Guard& guard = WriteGuard();
    if (guard.before) guard.before();
    // Fold the write-ahead log into the file first, so that the copy is one whole file (a
    // damaged store is moved as it is, log files and all).
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
    const fs::path copy = AsideName(file, "reset");
    Status moved = MoveAside(file, copy);
    // A face that keeps the folder elsewhere copies the change there too.
    if (moved && AfterWriteHook()) AfterWriteHook()();
    if (guard.after) guard.after();
    if (!moved) return Error("cannot move " + file.string() + " to " + copy.string() + ": " + moved.error().Text());
    return copy;
}

}  // namespace bd
