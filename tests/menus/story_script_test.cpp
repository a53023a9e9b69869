// The whole game from one command, as a player would play it: the program runs headless from the
// menu with autoplay and a script of clicks that waits for each button instead of guessing times.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <set>

#include "data/progress_keys.h"
#include "data/week.h"
#include "menu_fixture.h"
#include "scenes/main_menu_scene.h"

namespace bd::test {
namespace {

class StoryScript : public MenuTest {
protected:
    // Runs the game on this test's store with `script`; returns the exit status, `out` the output.
    int Play(const std::string& script, std::string& out) {
        const auto file = storeDir / "script.txt";
        std::ofstream(file) << script;
        const std::string cmd = std::string("'") + BEATDUEL_BINARY + "' --headless --autoplay --seed 3 --data-dir '" +
                                storeDir.string() + "' --script '" + file.string() + "' 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return -1;
        std::array<char, 4096> buf;
        out.clear();
        while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
        const int status = ::pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string Lines(std::initializer_list<const char*> lines) {
        std::string out;
        for (const char* l : lines) out += std::string(l) + "\n";
        return out;
    }
};

// A script written in order: each wait holds the script's clock, so a line's time is its delay
// after the line before it.
class ScriptText {
public:
    ScriptText& Wait(const std::string& name, int timeout = 60) {
        text_ += At() + " wait " + name + " " + std::to_string(timeout) + "\n";
        return *this;
    }
    ScriptText& Click(const std::string& name, double after = 0) {
        t_ += after;
        text_ += At() + " click " + name + "\n";
        return *this;
    }
    // Waits for a button and taps it.
    ScriptText& Tap(const std::string& name, int timeout = 60) { return Wait(name, timeout).Click(name); }
    // On a result panel: the four-times claim through a video, then on with `next` once the
    // video has gone and its answer has had time to pay.
    ScriptText& ClaimThen(const std::string& next) {
        Tap("ClaimButton", 900).Wait("AdCloseButton").Wait(next).Click(next, 0.5);
        return *this;
    }
    ScriptText& Quit() {
        text_ += At() + " quit\n";
        return *this;
    }
    const std::string& Text() const { return text_; }

private:
    std::string At() const { return std::to_string(t_); }
    std::string text_;
    double t_ = 0;
};

TEST_F(StoryScript, WeeksZeroAndOnePlayedThroughOpenWeekTwoAndALaterWeekIsBoughtWithAVideosHelp) {
    // An empty store; the title opens week 0.
    std::string out;
    ScriptText firstWeeks;
    firstWeeks.Tap("AgreeButton").Tap("TitleStartButton")  // a first run: consent, then the title
        .Tap("StoryModeButton").Tap("StartWeekButton")  // week 0: its one song
        .ClaimThen("ToHomeButton")
        .Tap("StoryModeButton").Tap("NextWeekButton")
        .Tap("StartWeekButton")  // shown only if week 1 is open now
        .ClaimThen("ToNextSongButton").ClaimThen("ToNextSongButton").ClaimThen("ToHomeButton")
        .Wait("StoryModeButton").Quit();
    ASSERT_EQ(Play(firstWeeks.Text(), out), 0) << out;
    EXPECT_EQ(out.find("click: no active button"), std::string::npos) << out;
    EXPECT_TRUE(progress::IsWeekUnlocked(Saved(), 1)) << "week 0's win opened week 1";
    EXPECT_TRUE(progress::IsWeekUnlocked(Saved(), 2)) << "week 1's win opened week 2";
    EXPECT_FALSE(progress::IsWeekUnlocked(Saved(), 3));
    EXPECT_GT(Saved().GetInt(progress::WeekScoreKey(0)), 0);
    EXPECT_GT(Saved().GetInt(progress::WeekScoreKey(1)), 0);
    const std::int32_t earned = Saved().GetInt(progress::kCoins);
    ASSERT_GT(earned, 0) << "the battles paid";

    // The dearest week the coins earned and one coin video buy.
    OpenMenu();
    const std::vector<std::int32_t> prices = L().weekCoinsWorth;
    int target = -1;
    for (int w = 3; w < static_cast<int>(prices.size()); ++w)
        if (prices[static_cast<size_t>(w)] <= earned + 1000) target = w;
    ASSERT_GE(target, 3) << "the coins earned (" << earned << ") and a video buy a later week";
    ASSERT_LT(earned, prices.back()) << "week 8 is out of reach, so its unlock offers the video";

    ScriptText buy;
    buy.Tap("TitleStartButton")  // a returning player: the consent is on record
        .Tap("StoryModeButton")
        .Tap("PreviousWeekButton").Tap("UnlockButton")  // week 8 is too dear: coins for a video?
        .Tap("OutOfCoinsWatchButton")
        .Wait("AdCloseButton")                          // the video is on screen
        .Wait("NextWeekButton").Click("NextWeekButton", 0.5);  // it has gone and paid: to week 0
    for (int w = 1; w <= target; ++w) buy.Tap("NextWeekButton");
    buy.Tap("UnlockButton").Wait("StartWeekButton")
        .Tap("StoryBackButton").Tap("FreePlayButton").Wait("FreePlayBackButton").Quit();
    ASSERT_EQ(Play(buy.Text(), out), 0) << out;
    EXPECT_TRUE(progress::IsWeekUnlocked(Saved(), target));
    EXPECT_EQ(Saved().GetInt(progress::kCoins), earned + 1000 - prices[static_cast<size_t>(target)]);

    // Free play lists the songs of the open weeks as playable and every other song as locked.
    OpenMenu();
    Click(scenes::kFreePlayButton);
    ASSERT_TRUE(RunUntil([&] { return Shown(L().freePlayPanel); }));
    const std::set<int> open = {0, 1, 2, target};
    int checked = 0;
    for (size_t w = 0; w < L().weeksNames.size(); ++w) {
        WeekResult record = LoadWeek(L().weeksNames[w]);
        ASSERT_TRUE(record) << L().weeksNames[w];
        for (const std::string& song : record->songs) {
            GameObject* entry = L().freePlaySongs->FindChild(song);
            ASSERT_NE(entry, nullptr) << song;
            const bool playable = entry->GetComponent<Button>()->interactable &&
                                  !entry->Child(1)->Child(0)->Child(0)->ActiveSelf();
            EXPECT_EQ(playable, open.count(static_cast<int>(w)) == 1) << song << " of week " << w;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 27);

    // Whatever two sessions of play left in the store, the privacy page names.
    for (const Store::Entry& e : Saved().All()) EXPECT_TRUE(progress::IsKeptKey(e.key)) << e.key;
}

TEST_F(StoryScript, AWaitThatTimesOutEndsTheRunWithStatusThreeAndNamesTheButton) {
    std::string out;
    EXPECT_EQ(Play(Lines({"0 wait AgreeButton", "0.5 wait NoSuchButton 2", "9 quit"}), out), 3) << out;
    EXPECT_NE(out.find("waited 2 s for NoSuchButton"), std::string::npos) << out;
}

}  // namespace
}  // namespace bd::test
