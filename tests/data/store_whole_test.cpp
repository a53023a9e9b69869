// Saved progress stays whole: a change the player sees as one is kept all or not at all, whatever
// write a kill or a failure hits; a damaged store is noticed; a store that cannot keep progress
// says why; and reading the store changes nothing on disk.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "data/battle_result.h"
#include "data/game_data.h"
#include "data/progress_keys.h"
#include "platform/log.h"
#include "platform/store.h"
#include "temp_dir.h"

namespace bd {
namespace {

namespace fs = std::filesystem;

// A file layer under SQLite that passes everything to the system's, until a chosen write: from
// that write on the process dies on the spot (a kill) or every write fails with a chosen error
// (a disk that is full or gone). Installed as the default, so the store uses it unchanged.
namespace faulty {

sqlite3_vfs* real = nullptr;
sqlite3_vfs vfs;
sqlite3_io_methods methods;
int writesLeft = -1;  // writes allowed before the fault; below 0: no fault
bool kill = false;
int code = SQLITE_IOERR_WRITE;
bool tripped = false;
constexpr int kKilledStatus = 77;

struct File {
    sqlite3_file base;
    sqlite3_file* real;
};
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

bool Fault() {
    if (tripped) return true;
    if (writesLeft < 0) return false;
    if (writesLeft-- > 0) return false;
    if (kill) _exit(kKilledStatus);
    tripped = true;
    return true;
}

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    return Fault() ? code : Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Fault() ? code : Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) { return tripped ? code : Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReserved(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int Control(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int Characteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
    *out = nullptr;  // no memory-mapped reads, so that every page goes through Read and Write
    (void)f, (void)o, (void)n;
    return SQLITE_OK;
}
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); }

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->base.pMethods = nullptr;
    const int rc = real->xOpen(real, name, file->real, flags, outFlags);
    if (file->real->pMethods) file->base.pMethods = &methods;
    return rc;
}

void Install() {
    real = sqlite3_vfs_find("unix");
    vfs = *real;
    vfs.zName = "faulty";
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    vfs.xOpen = Open;
    methods = {3,      Close,      Read,   Write,        Truncate, Sync,     FileSize,   Lock,  Unlock,
               CheckReserved, Control, SectorSize, Characteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap,
               Fetch,  Unfetch};
    writesLeft = -1;
    tripped = false;
    sqlite3_vfs_register(&vfs, 1);
}
void Uninstall() {
    sqlite3_vfs_unregister(&vfs);
    sqlite3_vfs_register(real, 1);
    writesLeft = -1;
    tripped = false;
}

}  // namespace faulty

// One change the player sees as one: how the store looks before, what makes it, and whether the
// store holds none of it, all of it, or a part (the fault this guards against).
struct Change {
    const char* what;
    std::function<void(Store&)> seed;
    std::function<void(Store&)> make;
    std::function<int(Store&)> state;  // 0 none of it, 1 all of it, -1 a part
};

Week TwoSongWeek() {
    Week w;
    w.weekID = 1;
    w.songs = {"first", "second"};
    return w;
}

void StoryLastSong() {
    GameData::gameMode = std::string(kStoryMode);
    GameData::weekID = 1;
    GameData::songID = 1;
    GameData::weekScore = 0;
    GameData::AdsWatched = false;
    GameData::sick = 12;
    GameData::good = GameData::combo = GameData::bad = GameData::miss = 0;
}

std::vector<Change> Changes() {
    return {
        {"buying a week",
         [](Store& s) { s.SetInt("Coins", 500); },
         [](Store& s) { EXPECT_EQ(progress::BuyWeek(s, 2, 300), progress::Purchase::Bought); },
         [](Store& s) {
             const bool paid = s.GetInt("Coins") == 200, open = progress::IsWeekUnlocked(s, 2);
             if (!paid && s.GetInt("Coins") != 500) return -1;
             return paid && open ? 1 : !paid && !open ? 0 : -1;
         }},
        {"a won week's result",
         [](Store& s) { s.SetInt("Coins", 10); },
         [](Store& s) {
             StoryLastSong();
             RecordResult(s, TwoSongWeek(), 1, false);
         },
         [](Store& s) {
             // 12 "sick" make 4200, the week's share 2100, paid as 2100 / 3, / 4 or / 5.
             const int coins = s.GetInt("Coins") - 10;
             const bool best = s.GetInt("1Score") == 2100, paid = coins == 700 || coins == 525 || coins == 420;
             const bool open = progress::IsWeekUnlocked(s, 2);
             if (best && paid && open) return 1;
             if (s.GetInt("1Score") == 0 && coins == 0 && !open) return 0;
             return -1;
         }},
        {"the four-times claim",
         [](Store& s) { s.SetInt("Coins", 40); },
         [](Store& s) { progress::AddCoins(s, 3 * 25); },
         [](Store& s) { return s.GetInt("Coins") == 115 ? 1 : s.GetInt("Coins") == 40 ? 0 : -1; }},
    };
}

class StoreWhole : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleLevel("off"); }
    void TearDown() override { GameData::gameMode.clear(); }
};

// The game is killed at its first write of the change, then at its second, and so on until the
// change goes through: every time, the store opens with all of the change or none of it.
TEST_F(StoreWhole, AKillAtAnyWriteOfAChangeKeepsAllOfItOrNone) {
    for (const Change& change : Changes()) {
        std::set<int> seen;
        for (int writes = 0;; ++writes) {
            ASSERT_LT(writes, 200) << change.what << ": never done";
            test::TempDir dir;
            change.seed(*Store::Open(dir.path));
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                faulty::Install();
                faulty::kill = true;
                auto store = Store::Open(dir.path);
                faulty::writesLeft = writes;
                change.make(*store);
                _exit(::testing::Test::HasFailure() ? 1 : 0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            const int exit = WEXITSTATUS(status);
            ASSERT_TRUE(exit == 0 || exit == faulty::kKilledStatus) << change.what << ": exit " << exit;
            auto store = Store::Open(dir.path);
            const int state = change.state(*store);
            EXPECT_NE(state, -1) << change.what << ": killed at write " << writes + 1 << " left a part of it";
            seen.insert(state);
            if (exit == 0) {
                EXPECT_EQ(state, 1) << change.what << ": done without a kill";
                break;
            }
        }
        EXPECT_TRUE(seen.count(0)) << change.what << ": a kill before the change keeps none of it";
    }
}

// The same with writes that fail (the disk full, or gone) instead of a kill: nothing of the
// change is kept, the store says why, and the change that failed says so.
TEST_F(StoreWhole, AFailedWriteOfAChangeKeepsNoneOfItAndIsSaid) {
    struct Failure {
        int code;
        Store::Trouble kind;
    };
    for (const Failure failure : {Failure{SQLITE_FULL, Store::Trouble::DiskFull},
                                  Failure{SQLITE_IOERR_WRITE, Store::Trouble::WriteFailed}}) {
        for (const Change& change : Changes()) {
            for (int writes = 0;; ++writes) {
                ASSERT_LT(writes, 200) << change.what << ": never done";
                test::TempDir dir;
                change.seed(*Store::Open(dir.path));
                faulty::Install();
                faulty::code = failure.code;
                faulty::kill = false;
                bool failed = false;
                {
                    Log::Capture log;
                    auto store = Store::Open(dir.path);
                    faulty::writesLeft = writes;
                    if (std::strcmp(change.what, "buying a week") == 0) {
                        const progress::Purchase p = progress::BuyWeek(*store, 2, 300);
                        EXPECT_NE(p, progress::Purchase::TooFewCoins);
                        failed = p == progress::Purchase::NotSaved;
                    } else {
                        change.make(*store);
                    }
                    failed = failed || faulty::tripped;
                    if (failed) {
                        EXPECT_EQ(store->CurrentProblem().kind, failure.kind) << change.what;
                        EXPECT_GE(log.Count("progress not saved"), 1) << change.what;
                    } else {
                        EXPECT_EQ(store->CurrentProblem().kind, Store::Trouble::None) << change.what;
                    }
                }
                faulty::Uninstall();
                auto store = Store::Open(dir.path);
                const int state = change.state(*store);
                EXPECT_EQ(state, failed ? 0 : 1) << change.what << ": failed at write " << writes + 1;
                if (!failed) break;
            }
        }
    }
}

TEST_F(StoreWhole, AResultThatWasNotKeptSaysSo) {
    test::TempDir dir;
    faulty::Install();
    faulty::code = SQLITE_FULL;
    faulty::kill = false;
    {
        auto store = Store::Open(dir.path);
        faulty::writesLeft = 0;
        StoryLastSong();
        EXPECT_FALSE(RecordResult(*store, TwoSongWeek(), 1, false).saved);
    }
    faulty::Uninstall();
    StoryLastSong();
    EXPECT_TRUE(RecordResult(*Store::Open(dir.path), TwoSongWeek(), 1, false).saved);
}

// Two keys' order on disk swapped by changing one key's bytes ("week0" becomes a second "Coins"
// after "GDPRSET"): the pages are sound, so a quick check passes, but the store would show
// "Coins" twice and pay later rewards to the wrong one.
TEST_F(StoreWhole, KeysOutOfOrderOnDiskAreFoundAndTheStoreMovedAside) {
    test::TempDir dir;
    const fs::path file = dir.path / "progress.db";
    {
        auto store = Store::Open(dir.path);
        store->SetInt("Coins", 900);
        store->SetInt("GDPRSET", 1);
        store->SetString("week0", "unlocked");
    }
    ASSERT_FALSE(fs::exists(dir.path / "progress.db-wal"));
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    int renamed = 0;
    for (size_t at = bytes.find("week0"); at != std::string::npos; at = bytes.find("week0", at)) {
        bytes.replace(at, 5, "Coins");
        ++renamed;
    }
    ASSERT_GE(renamed, 1);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    auto read = Store::OpenToRead(dir.path);
    ASSERT_FALSE(read.ok()) << "reading finds the damage too";
    EXPECT_NE(read.error().Text().find("damaged"), std::string::npos) << read.error().Text();

    Log::Capture log;
    auto store = Store::Open(dir.path);
    EXPECT_EQ(log.Count("is damaged"), 1);
    EXPECT_TRUE(store->Persistent());
    EXPECT_EQ(store->GetInt("Coins"), 0) << "a fresh store";
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir.path))
        aside += e.path().filename().string().rfind("progress.db.damaged-", 0) == 0;
    EXPECT_EQ(aside, 1);
}

// The names in a folder, to see that something left nothing behind.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// Reading the store creates nothing, in a folder the reader may write and in one it may not
// (WAL would want its -shm there); a store another program has open is read with its log.
TEST_F(StoreWhole, ReadingTheStoreLeavesNothingBehindAndWorksInAReadOnlyFolder) {
    test::TempDir dir;
    {
        auto store = Store::Open(dir.path);
        store->SetInt("Coins", 321);
        store->SetString("week0", "unlocked");
    }
    const std::set<std::string> before = Names(dir.path);
    ASSERT_FALSE(before.count("progress.db-wal"));
    {
        auto read = Store::OpenToRead(dir.path);
        ASSERT_TRUE(read.ok()) << read.error().Text();
        ASSERT_TRUE(*read);
        EXPECT_EQ((*read)->GetInt("Coins"), 321);
    }
    EXPECT_EQ(Names(dir.path), before);

    // The folder and the file read-only, read by an unprivileged user (root may write anywhere).
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir.path / "progress.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir.path / "progress.db.lock", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir.path.parent_path(), fs::perms::others_exec, fs::perm_options::add);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        if (::access(dir.path.c_str(), W_OK) == 0) _exit(11);
        auto read = Store::OpenToRead(dir.path);
        if (!read.ok() || !*read) _exit(12);
        if ((*read)->GetInt("Coins") != 321 || (*read)->GetString("week0") != "unlocked") _exit(13);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot drop root, 11: the folder is writable, 12: not read, "
                                         "13: wrong values";
    EXPECT_EQ(Names(dir.path), before);
    fs::permissions(dir.path, fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(dir.path / "progress.db", fs::perms::owner_write, fs::perm_options::add);

    // While a game has it open, its latest writes are in the log, and are read from there.
    auto game = Store::Open(dir.path);
    game->SetInt("Coins", 654);
    auto read = Store::OpenToRead(dir.path);
    ASSERT_TRUE(read.ok() && *read) << read.error().Text();
    EXPECT_EQ((*read)->GetInt("Coins"), 654);
}

// A store that cannot keep progress says why, in a kind the game can put in the player's words.
TEST_F(StoreWhole, AStoreThatCannotKeepProgressSaysWhy) {
    {
        test::TempDir dir;
        fs::create_directories(dir.path / "progress.db");  // a folder where the file goes
        auto store = Store::Open(dir.path);
        EXPECT_FALSE(store->Persistent());
        EXPECT_EQ(store->CurrentProblem().kind, Store::Trouble::InTheWay) << store->CurrentProblem().reason;
    }
    {
        test::TempDir dir;
        dir.Write("plain-file", "x");
        auto store = Store::Open(dir.path / "plain-file" / "beatduel");
        EXPECT_EQ(store->CurrentProblem().kind, Store::Trouble::InTheWay) << store->CurrentProblem().reason;
    }
    {
        // A table of another layout under the store's name.
        test::TempDir dir;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path / "progress.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE progress (name TEXT, amount INTEGER)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        auto store = Store::Open(dir.path);
        EXPECT_FALSE(store->Persistent());
        EXPECT_EQ(store->CurrentProblem().kind, Store::Trouble::UnknownLayout) << store->CurrentProblem().reason;
    }
    {
        test::TempDir dir;
        auto store = Store::Open(dir.path);
        store->SetInt("Coins", 1);
        EXPECT_EQ(store->CurrentProblem().kind, Store::Trouble::None);
        EXPECT_TRUE(store->CurrentProblem().reason.empty());
    }
}

}  // namespace
}  // namespace bd
