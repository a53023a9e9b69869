#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/progress_keys.h"
#include "platform/log.h"
#include "platform/store.h"
#include "temp_dir.h"

namespace bd {
namespace {

namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleLevel("off"); }
    test::TempDir dir;
};

TEST_F(StoreTest, MissingKeysReadAsZeroAndEmptyText) {
    auto store = Store::Open(dir.path);
    ASSERT_TRUE(store->Persistent());
    EXPECT_EQ(store->File(), dir.path / "progress.db");
    EXPECT_EQ(store->GetInt("Coins"), 0);
    EXPECT_EQ(store->GetString("week0"), "");
    EXPECT_TRUE(store->All().empty());
}

TEST_F(StoreTest, KeepsIntegersAndTextsAcrossRuns) {
    {
        auto store = Store::Open(dir.path);
        store->SetInt("Coins", 1200);
        store->SetInt("Coins", 2147483647);
        store->SetInt("0Score", -2147483647 - 1);
        store->SetString("week0", "unlocked");
        store->SetString("12", "12");            // a text that looks like a number stays text
        store->SetString("note", "caf\xC3\xA9 \"quoted\"\n");
        store->SetString("'; DROP TABLE progress; --", "x");  // keys are bound, never spliced
        store->SetInt("week", 5);
        store->SetString("empty", "");
    }
    auto store = Store::Open(dir.path);
    EXPECT_EQ(store->GetInt("Coins"), 2147483647);
    EXPECT_EQ(store->GetInt("0Score"), -2147483647 - 1);
    EXPECT_EQ(store->GetString("week0"), "unlocked");
    EXPECT_EQ(store->GetString("12"), "12");
    EXPECT_EQ(store->GetInt("12"), 0) << "a text never reads as an integer";
    EXPECT_EQ(store->GetString("Coins"), "") << "an integer never reads as a text";
    EXPECT_EQ(store->GetString("note"), "caf\xC3\xA9 \"quoted\"\n");
    EXPECT_EQ(store->GetString("'; DROP TABLE progress; --"), "x");
    EXPECT_EQ(store->GetInt("coins"), 0) << "keys are compared exactly, case included";
    EXPECT_EQ(store->GetInt("week"), 5);

    // Writing the other kind under a key replaces the value.
    store->SetString("week", "unlocked");
    EXPECT_EQ(store->GetInt("week"), 0);
    EXPECT_EQ(store->GetString("week"), "unlocked");

    const auto all = store->All();
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[0].key, "'; DROP TABLE progress; --");
    EXPECT_EQ(all[1].key, "0Score");
    EXPECT_EQ(all[2].key, "12");
    EXPECT_EQ(all[3].key, "Coins") << "sorted bytewise: capitals before small letters";
    EXPECT_EQ(std::get<std::int64_t>(all[3].value), 2147483647);
    EXPECT_EQ(std::get<std::string>(all[2].value), "12");
}

// Overwrites the middle of the database's second page (the table's first leaf) with junk.
void DamagePage(const fs::path& file) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096 + 8);
    const std::string junk(600, '\xA5');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

TEST_F(StoreTest, ADamagedFileIsMovedAsideAndAFreshStoreStarted) {
    struct Case {
        const char* what;
        void (*damage)(const fs::path& file);
    };
    const Case cases[] = {
        {"not a database", [](const fs::path& f) { std::ofstream(f, std::ios::binary) << "hello, this is a text file that is long enough to look like a header...."; }},
        {"a damaged page", DamagePage},
    };
    for (const Case& c : cases) {
        test::TempDir local;
        const fs::path file = local.path / "progress.db";
        {
            auto store = Store::Open(local.path);
            for (int i = 0; i < 50; ++i) store->SetInt("key" + std::to_string(i), i);
        }
        ASSERT_FALSE(fs::exists(local.path / "progress.db-wal")) << "closed cleanly";
        c.damage(file);
        std::ifstream in(file, std::ios::binary);
        const std::string damaged((std::istreambuf_iterator<char>(in)), {});

        Log::Capture log;
        auto store = Store::Open(local.path);
        EXPECT_TRUE(store->Persistent()) << c.what;
        EXPECT_EQ(store->GetInt("key1"), 0) << c.what << ": a fresh store";
        store->SetInt("Coins", 7);
        EXPECT_EQ(store->GetInt("Coins"), 7) << c.what;

        // The damaged file is kept under a new name next to the store, byte for byte.
        std::vector<fs::path> aside;
        for (const auto& e : fs::directory_iterator(local.path)) {
            if (e.path().filename().string().rfind("progress.db.damaged-", 0) == 0) aside.push_back(e.path());
        }
        ASSERT_EQ(aside.size(), 1u) << c.what;
        std::ifstream kept(aside[0], std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), damaged) << c.what;
        ASSERT_EQ(log.Count("is damaged"), 1) << c.what;
        EXPECT_TRUE(log.Contains(file.string())) << c.what;
        EXPECT_TRUE(log.Contains(aside[0].string())) << c.what;
    }
}

TEST_F(StoreTest, ADataFolderThatCannotBeMadeGivesAnInMemoryStore) {
    dir.Write("plain-file", "x");
    Log::Capture log;
    auto store = Store::Open(dir.path / "plain-file" / "beatduel");
    EXPECT_FALSE(store->Persistent());
    store->SetInt("Coins", 40);
    EXPECT_EQ(store->GetInt("Coins"), 40) << "the game stays playable for the run";
    EXPECT_EQ(log.Count("progress will not be kept"), 1);
}

// A folder the game may read but not write, with progress saved earlier. The check runs as an
// unprivileged user in a child process, since root may write anywhere.
TEST_F(StoreTest, AReadOnlyDataFolderGivesAnInMemoryStore) {
    {
        auto store = Store::Open(dir.path);
        store->SetInt("Coins", 99);
    }
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir.path / "progress.db", fs::perms::owner_read | fs::perms::group_read |
                                                  fs::perms::others_read);
    fs::permissions(dir.path.parent_path(), fs::perms::others_exec, fs::perm_options::add);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        Log::Capture log;
        auto store = Store::Open(dir.path);
        if (store->Persistent()) _exit(11);
        if (log.Count("progress will not be kept") != 1) _exit(12);
        store->SetInt("Coins", 5);
        if (store->GetInt("Coins") != 5) _exit(13);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot drop root, 11: opened for writing, "
                                         "12: no log line, 13: in-memory store lost a value";
    fs::permissions(dir.path, fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(dir.path / "progress.db", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(Store::Open(dir.path)->GetInt("Coins"), 99) << "the saved progress is untouched";
}

// A child writes in a loop and reports each write once Set has returned; it is killed at a
// random moment. Every acknowledged value must be there afterwards (or the one being written
// when it died, which may or may not have been committed), and the store must open cleanly.
// A store that does not wait for the disk (a folder kept for one run) loses nothing to a killed
// process either: only the machine stopping could.
TEST_F(StoreTest, EveryAcknowledgedWriteSurvivesAKill) {
    constexpr int kKeys = 5;
    std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
    for (int round = 0; round < 50; ++round) {
        const Store::Syncing syncing = round % 2 ? Store::Syncing::ForThisRun : Store::Syncing::Durable;
        SCOPED_TRACE(syncing == Store::Syncing::Durable ? "durable" : "for this run");
        test::TempDir local;
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            auto store = Store::Open(local.path, syncing);
            for (std::int32_t i = 1;; ++i) {
                if (i % 2) {
                    store->SetInt(std::string("n") + std::to_string(i % kKeys), i);
                } else {
                    store->SetString(std::string("n") + std::to_string(i % kKeys), std::to_string(i));
                }
                if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        close(pipeFds[1]);
        const int killAfter = std::uniform_int_distribution<int>(1, 120)(random);
        std::int32_t acked = 0;
        while (acked < killAfter) {
            ASSERT_EQ(read(pipeFds[0], &acked, sizeof acked), static_cast<ssize_t>(sizeof acked));
        }
        usleep(std::uniform_int_distribution<unsigned>(0, 400)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        std::int32_t more;
        while (read(pipeFds[0], &more, sizeof more) == sizeof more) acked = more;
        close(pipeFds[0]);
        ASSERT_GE(acked, killAfter);

        Log::Capture log;
        auto store = Store::Open(local.path);
        ASSERT_TRUE(store->Persistent());
        EXPECT_TRUE(log.Lines().empty()) << "round " << round << ": " << log.Lines()[0];
        // Odd writes are integers, even ones texts; the key holds `i` exactly when it reads so.
        auto holds = [&](const std::string& key, std::int32_t i) {
            return i % 2 ? store->GetInt(key) == i : store->GetString(key) == std::to_string(i);
        };
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = std::string("n") + std::to_string(k);
            std::int32_t last = acked;  // the latest acknowledged write of this key
            while (last > 0 && last % kKeys != k) --last;
            const std::int32_t underWay = acked + 1;  // the one write that may have committed
            const bool ok = (last > 0 ? holds(key, last)
                                      : store->GetInt(key) == 0 && store->GetString(key).empty()) ||
                            (underWay % kKeys == k && holds(key, underWay));
            EXPECT_TRUE(ok) << "round " << round << ", key " << key << ": acknowledged " << last
                            << ", found int " << store->GetInt(key) << " text '"
                            << store->GetString(key) << "'";
        }
    }
}

// Several games on one save at once: each opens it at the same moment, adds coins, records best
// scores, then buys until the coins run out, while the others do the same. Every coin is there
// afterwards or was bought, no purchase took the balance below 0, and the best score is the best
// of all, since each read-change-write is one step that no other process can slip into.
TEST_F(StoreTest, ManyProcessesAddingAtOnceLoseNothing) {
    constexpr int kProcesses = 8, kAdds = 60, kPrice = 1;
    int start[2], bought[2];
    ASSERT_EQ(pipe(start), 0);
    ASSERT_EQ(pipe(bought), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(start[1]);
            close(bought[0]);
            char go;
            if (read(start[0], &go, 1) != 0) _exit(20);  // all start together when the pipe closes
            Log::Capture log;
            auto store = Store::Open(dir.path);
            if (!store->Persistent()) _exit(21);
            for (int i = 0; i < kAdds; ++i) {
                if (progress::AddCoins(*store, p + 1) < 0) _exit(23);
                // Each process's scores rise, and they interleave with the others'.
                progress::RecordBestScore(*store, "0Score", i * kProcesses + p);
            }
            // Then buy a coin's worth at a time until the balance runs out: near 0 the purchases of
            // all processes race for the last coins.
            while (progress::SpendCoins(*store, kPrice))
                if (write(bought[1], "b", 1) != 1) _exit(24);
            if (store->GetInt("Coins") < 0) _exit(23);
            _exit(log.Lines().empty() ? 0 : 22);
        }
        children.push_back(child);
    }
    close(start[0]);
    close(start[1]);
    close(bought[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << "21: the store could not be opened on disk, 22: a log line, 23: a balance below 0";
    }
    int purchases = 0;
    char c;
    while (read(bought[0], &c, 1) == 1) ++purchases;
    close(bought[0]);
    EXPECT_GT(purchases, 0);
    auto store = Store::Open(dir.path);
    EXPECT_EQ(store->GetInt("Coins"), kAdds * kProcesses * (kProcesses + 1) / 2 - purchases * kPrice)
        << "every coin of every process, less what was bought";
    EXPECT_GE(store->GetInt("Coins"), 0);
    EXPECT_EQ(store->GetInt("0Score"), (kAdds - 1) * kProcesses + kProcesses - 1) << "the best of all";
}

// The hook a face uses to copy the folder elsewhere (the web page's storage) hears each write
// that changed the file, once it is committed, and nothing else.
TEST_F(StoreTest, TheAfterWriteHookHearsEveryCommittedWriteAndNoOther) {
    auto store = Store::Open(dir.path);
    std::vector<std::string> heard;
    Store::SetAfterWrite([&] { heard.push_back(std::to_string(store->GetInt("Coins")) + "/" + store->GetString("week1")); });
    store->SetInt("Coins", 10);
    store->AddInt("Coins", 5);
    EXPECT_FALSE(store->SetIntIfGreater("Coins", 3));  // not greater: nothing written
    EXPECT_TRUE(store->SetIntIfGreater("Coins", 40));
    EXPECT_FALSE(store->TakeInt("Coins", 100));        // not enough: nothing written
    EXPECT_TRUE(store->TakeInt("Coins", 30));
    store->SetString("week1", "unlocked");
    store->GetInt("Coins");
    store->All();
    auto memory = Store::OpenInMemory();
    memory->SetInt("Coins", 99);                      // no file to copy
    Store::SetAfterWrite(nullptr);
    store->SetInt("Coins", 0);
    // Each time, the write it follows is already readable: the hook copies committed data.
    EXPECT_EQ(heard, (std::vector<std::string>{"10/", "15/", "40/", "10/", "10/unlocked"}));
}

// Files written beside the store (a battle's replay) are one change of the folder, as a write
// is: under the face's guard (the folder brought up to date before, the lock let go after),
// copied out once written; inside a step, by the step's commit. An in-memory store has no
// folder to guard or copy.
TEST_F(StoreTest, FilesWrittenBesideTheStoreAreOneGuardedChangeOfTheFolder) {
    auto store = Store::Open(dir.path);
    std::vector<std::string> heard;
    Store::SetWriteGuard([&] { heard.push_back("before"); }, [&] { heard.push_back("after"); });
    Store::SetAfterWrite([&] { heard.push_back("copied"); });
    store->WriteBeside([&] { heard.push_back("wrote"); });
    EXPECT_EQ(heard, (std::vector<std::string>{"before", "wrote", "copied", "after"}));
    heard.clear();
    ASSERT_TRUE(store->InOneStep([&] {
        store->WriteBeside([&] { heard.push_back("wrote"); });
        return true;
    }));
    EXPECT_EQ(heard, (std::vector<std::string>{"before", "wrote", "copied", "after"}));
    heard.clear();
    Store::OpenInMemory()->WriteBeside([&] { heard.push_back("wrote"); });
    Store::SetAfterWrite(nullptr);
    Store::SetWriteGuard(nullptr, nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"wrote"}));
    // The store still reads and writes on the file it reopened.
    store->SetInt("Coins", 7);
    EXPECT_EQ(Store::Open(dir.path)->GetInt("Coins"), 7);
}

TEST_F(StoreTest, TheDataFolderFollowsXdgThenHome) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";

    setenv("XDG_DATA_HOME", "/x/data", 1);
    setenv("HOME", "/h", 1);
    EXPECT_EQ(Store::DefaultDataDir(), fs::path("/x/data/beatduel"));
    setenv("XDG_DATA_HOME", "relative/data", 1);  // only an absolute XDG path counts
    EXPECT_EQ(Store::DefaultDataDir(), fs::path("/h/.local/share/beatduel"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Store::DefaultDataDir(), fs::path("/h/.local/share/beatduel"));

    if (xdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (home) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

TEST_F(StoreTest, TheProcessWideStoreOpensInTheChosenFolder) {
    Store::SetDataDir(dir.path / "a");
    Store::Instance().SetInt("Coins", 3);
    EXPECT_EQ(Store::Instance().File(), dir.path / "a" / "progress.db");
    Store::SetDataDir(dir.path / "b");
    EXPECT_EQ(Store::Instance().GetInt("Coins"), 0);
    Store::SetDataDir(dir.path / "a");
    EXPECT_EQ(Store::Instance().GetInt("Coins"), 3);
    Store::SetDataDir(dir.path / "unused");  // close the store before the folder goes
    EXPECT_EQ(Store::DataDir(), dir.path / "unused");
}

}  // namespace
}  // namespace bd
