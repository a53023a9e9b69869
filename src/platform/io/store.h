#pragma once
// The durable key-value store behind saved progress: 32-bit integers and texts under text keys,
// in one SQLite database file in the user's data folder. Every Set is committed and synced on its
// own before it returns (WAL, synchronous FULL; a store kept only for one run is not synced, see
// `Syncing`), so a value set just before the game is killed is there on the next start. A writer waits up to five seconds for another process's write. A missing key reads as 0 or as the empty text; so does a key that holds
// the other kind. Keys are compared exactly and always bound as statement parameters.
//
// A change the player sees as one (a purchase, a result) is one transaction (`InOneStep`): a kill
// or a failed write at any point keeps all of it or none.
//
// The store never stops the game: a store file that is not a database (or is damaged, keys out
// of order included) is moved aside and a fresh one started; a data folder that cannot be written
// gives an in-memory store for the run, and the log says that progress will not be kept. A failed
// write is logged. Either way `Problem()` says why progress is not being kept, for the game to
// tell the player and for reports.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/result.h"

namespace bd {

class Store {
public:
    // The database file inside a data folder.
    static constexpr const char* kFileName = "progress.db";

    // How a store file meets the disk. `Durable`: every commit waits until it is on the disk (see
    // the top of this file). `ForThisRun`: nothing waits for the disk, for a folder that goes when
    // the run ends (a headless run's throw-away folder), where a write only has to be there for
    // the rest of the run; what is written is read back all the same.
    enum class Syncing { Durable, ForThisRun };

    // Opens (creating when needed) the store in `dataDir`. Never fails: see the top of this file.
    static std::unique_ptr<Store> Open(const std::filesystem::path& dataDir, Syncing syncing = Syncing::Durable);
    // Opens the store in `dataDir` to read only: nothing is created, changed, moved aside or left
    // behind (no log files that were not there), and a store in a folder that cannot be written
    // is read all the same. A null store when there is no store file there; an error when the
    // file cannot be read as an intact store.
    static Result<std::unique_ptr<Store>> OpenToRead(const std::filesystem::path& dataDir);
    // Starts the saved progress in `dataDir` over: the store file (with its log files) is renamed
    // to "progress.db.reset-<date>-<time>" beside it, so nothing is lost, and the next Open starts
    // a fresh store. Gives the copy's path, empty when there was no store; an error (the store
    // as it was) when it could not be moved.
    static Result<std::filesystem::path> ResetKeepingCopy(const std::filesystem::path& dataDir);
    // A store that lives only as long as the object.
    static std::unique_ptr<Store> OpenInMemory();

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    void SetInt(std::string_view key, std::int32_t value);
    std::int32_t GetInt(std::string_view key);            // 0 when missing
    void SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key);          // empty when missing

    // Read-change-write in one atomic step of the database (one statement), so two processes on
    // one store (two games, or a game and a tool) never lose each other's change. The value is
    // what GetInt reads (0 when missing or holding text).
    // Adds `change`, keeping the sum within 32 bits; returns the new value (the old one when the
    // write failed, logged).
    std::int32_t AddInt(std::string_view key, std::int32_t change);
    // Writes `value` only when it is greater than the value; true when it was written.
    bool SetIntIfGreater(std::string_view key, std::int32_t value);
    // Subtracts `amount` (at least 0) only when the value is at least `amount`; true when it was.
    bool TakeInt(std::string_view key, std::int32_t amount);

    // Runs `change` as one transaction: every write it makes is kept, or none is. A write that
    // fails inside it drops the whole change (later writes of it are not tried) and gives an
    // error; `change` returns false to drop what it wrote on purpose (a purchase the balance
    // does not cover), which is no error. Nested steps belong to the outermost one.
    Status InOneStep(const std::function<bool()>& change);

    // Runs `write`, which writes or removes files kept beside the store file in its folder (a
    // battle's replay), as one change of the folder under the face's write guard: the folder is
    // brought up to date before `write` (so it sees what other writers left there) and the
    // after-write hook copies it out once it is done. Nothing more than `write` where the face
    // sets neither, or for an in-memory store; inside a step, the step's commit copies it.
    void WriteBeside(const std::function<void()>& write);

    // Why progress is not being kept: the store file could not be used (an in-memory store
    // stands in for it), or a write to it failed, or the face's storage refused the folder.
    // The first problem stays; `kind` is None while everything written has been kept.
    enum class Trouble { None, NoFolder, ReadOnly, DiskFull, InTheWay, UnknownLayout, StorageRefused, WriteFailed };
    struct Problem {
        Trouble kind = Trouble::None;
        std::string reason;  // for the log and reports, e.g. "cannot write the store ...: ..."
        std::uint64_t serial = 0;  // different for every problem of the process, 0 for none
    };
    const Problem& CurrentProblem() const;
    // A problem found outside the store (a web page's storage refusing the folder).
    void ReportProblem(Trouble kind, std::string reason);

    // Every key with its value, sorted by key (bytewise). For tools; the game does not list keys.
    // Integers and texts are what the game writes; a real number or a blob (written by another
    // program) comes as text: the number's digits, or the blob's raw bytes.
    enum class Kind { Integer, Text, Real, Blob };
    struct Entry {
        std::string key;
        std::variant<std::int64_t, std::string> value;
        Kind kind = Kind::Integer;
    };
    std::vector<Entry> All();

    // False for an in-memory store (nothing survives the run).
    bool Persistent() const;
    // The database file; empty for an in-memory store.
    const std::filesystem::path& File() const;

    // The user's data folder: $XDG_DATA_HOME/beatduel when set (and absolute), else
    // ~/.local/share/beatduel. Empty when neither can be found.
    static std::filesystem::path DefaultDataDir();

    // The process-wide store the game uses, opened on first use in the configured folder.
    static Store& Instance();
    // Chooses the folder of the process-wide store (the program's --data-dir); a store already
    // opened elsewhere is closed, and the next Instance() opens the new folder.
    static void SetDataDir(std::filesystem::path dataDir, Syncing syncing = Syncing::Durable);
    static std::filesystem::path DataDir();  // the configured folder, else DefaultDataDir()
    static Syncing DataDirSyncing();  // as the folder was set; other files kept there follow it
    // The configured folder itself keeps nothing past the run (a web page whose storage the
    // browser refuses): the process-wide store reports this as its problem once it opens.
    static void SetDataDirProblem(Trouble kind, std::string reason);

    // Told the folder each time a store is opened on disk (Open, and so Instance), before
    // anything is created there. The test programs use it to fail any test whose store would
    // land outside their own build folder. An empty function removes the observer.
    using OpenObserver = std::function<void(const std::filesystem::path& dataDir)>;
    static void SetOpenObserver(OpenObserver observer);

    // Called after every committed write to a store file, before the write returns (the web face
    // copies the folder into the browser's storage there). Empty: nothing more to do.
    static void SetAfterWrite(std::function<void()> hook);
    // For a face whose folder is shared with others that write it (a web page's other tabs):
    // `before` runs before each change to a store file (a write, or a whole `InOneStep`) with the
    // store's connection closed, and brings the folder up to date under a lock; `after` runs
    // once the change is done (after the after-write hook, whatever happened) and drops the lock.
    // The store reads the file afresh after `before`, so a change never overwrites another's.
    static void SetWriteGuard(std::function<void()> before, std::function<void()> after);

private:
    struct Impl;
    explicit Store(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace bd
