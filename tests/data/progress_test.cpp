/*
 * Checks how progress is named and changed in a Store. The key tests compare strings and need no
 * store. The fixture tests each work on an in-memory store: they change it through the progress
 * functions and mostly read it back with the store's own getters, so a value written under another
 * key or as another kind would show.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/progress_keys.h"
#include "platform/log.h"
#include "platform/store.h"

namespace bd {
namespace {

TEST(ProgressKeys, NumbersInPlainDecimalAndSongsAsWritten) {
    EXPECT_EQ(progress::WeekKey(0), "week0");
    EXPECT_EQ(progress::WeekKey(7), "week7");
    EXPECT_EQ(progress::WeekKey(10), "week10");
    EXPECT_EQ(progress::WeekScoreKey(0), "0Score");
    EXPECT_EQ(progress::WeekScoreKey(10), "10Score");
    EXPECT_EQ(progress::SongScoreKey("no-time"), "no-timeScore");
    EXPECT_EQ(progress::kCoins, "Coins");
    EXPECT_EQ(progress::kConsent, "GDPRSET");
}

// GoogleTest builds a new fixture object for each TEST_F, so every test starts with an empty store
// and none depends on another's writes.
class Progress : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleLevel("off"); }
    std::unique_ptr<Store> store = Store::OpenInMemory();
};

TEST(ProgressKeys, EveryKeyTheGameWritesIsAKeptOne) {
    // Near misses sit beside the kept names: "week" lacks its number, "weekX" has a letter there,
    // "Score" has nothing in front, and "coins" differs only in case.
    const std::pair<const char*, bool> cases[] = {
        {"Coins", true},      {"GDPRSET", true},  {"AudioOffsetMs", true}, {"week0", true},  {"week12", true},
        {"3Score", true},     {"rusherScore", true}, {"week", false},      {"weekX", false}, {"Score", false},
        {"coins", false},     {"Unknown", false},
    };
    for (const auto& [key, kept] : cases) EXPECT_EQ(progress::IsKeptKey(key), kept) << key;
    for (std::string_view name : progress::kKeptNames) EXPECT_TRUE(progress::IsKeptKey(name)) << name;
}

TEST_F(Progress, OnlyTheExactWordUnlockedOpensAWeek) {
    EXPECT_FALSE(progress::IsWeekUnlocked(*store, 0)) << "a fresh store has no open week";
    progress::UnlockWeek(*store, 10);
    EXPECT_EQ(store->GetString("week10"), "unlocked");
    EXPECT_TRUE(progress::IsWeekUnlocked(*store, 10));
    EXPECT_FALSE(progress::IsWeekUnlocked(*store, 1));
    for (const char* other : {"Unlocked", "unlocked ", "1", "locked"}) {
        store->SetString("week3", other);
        EXPECT_FALSE(progress::IsWeekUnlocked(*store, 3)) << other;
    }
    store->SetInt("week4", 1);
    EXPECT_FALSE(progress::IsWeekUnlocked(*store, 4)) << "an integer is not the text";
}

TEST_F(Progress, ABestScoreIsWrittenOnlyWhenItIsBeaten) {
    const std::string key = progress::WeekScoreKey(2);
    // A missing score reads as 0 and the comparison is strict, so 0 is refused; the size check
    // then shows that the refusal left no key behind.
    EXPECT_FALSE(progress::RecordBestScore(*store, key, 0)) << "0 does not beat no score";
    EXPECT_EQ(store->All().size(), 0u);
    EXPECT_TRUE(progress::RecordBestScore(*store, key, 4200));
    EXPECT_FALSE(progress::RecordBestScore(*store, key, 4200)) << "an equal score is not written";
    EXPECT_FALSE(progress::RecordBestScore(*store, key, 4100));
    EXPECT_EQ(store->GetInt(key), 4200);
    EXPECT_TRUE(progress::RecordBestScore(*store, key, 4201));
    EXPECT_EQ(store->GetInt(key), 4201);
}

TEST_F(Progress, CoinChangesAddToTheStoredBalance) {
    EXPECT_EQ(progress::AddCoins(*store, 1000), 1000);
    EXPECT_EQ(progress::AddCoins(*store, -300), 700);
    EXPECT_EQ(store->GetInt("Coins"), 700);
    // The plain sum would be 2147484000, 353 above the largest 32-bit value, so the balance stops
    // at the limit instead of wrapping to a negative one.
    store->SetInt("Coins", 2147483000);
    EXPECT_EQ(progress::AddCoins(*store, 1000), 2147483647) << "kept within 32 bits";
}

}  // namespace
}  // namespace bd
