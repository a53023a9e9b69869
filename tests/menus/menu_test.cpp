// The menu scene: first display, pages, the story-mode page and buying weeks, the free-play list,
// coins from videos and the battle's load, driven headless as a player (or a script) would.
#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "ads/sdk_initializer.h"
#include "audio/audio_manager.h"
#include "battle/game_manager.h"
#include "data/game_data.h"
#include "data/progress_keys.h"
#include "data/roster.h"
#include "menu_fixture.h"
#include "loading/scene_loading.h"
#include "platform/ad_sdk_sim.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "scenes/battle_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/survivors.h"
#include "support/fake_fetcher.h"

namespace bd::test {
namespace {

// Counts the interstitials the game asks for; every show is possible.
class CountingAdSdk final : public AdSdk {
public:
    int* interstitials;
    // The counter is borrowed, not owned: it belongs to the test and has to live as long as this
    // SDK is in use.
    explicit CountingAdSdk(int* counter) : interstitials(counter) {}
    void Init(std::string_view, const std::vector<AdUnit>&) override {}
    void ValidateIntegration() override {}
    void SetConsent(bool) override {}
    void LoadBanner(BannerSize, BannerPosition, std::string_view) override {}
    void HideBanner() override {}
    void DisplayBanner() override {}
    void DestroyBanner() override {}
    void LoadInterstitial() override {}
    bool IsInterstitialReady() override { return true; }
    // Readiness is reported as true at all times, so the count equals the number of times the game
    // asked for an interstitial and does not depend on loading or timing.
    void ShowInterstitial(std::string_view) override { ++*interstitials; }
    bool IsRewardedVideoAvailable() override { return false; }
    void ShowRewardedVideo(std::string_view) override {}
};

// Adds to the fixture the questions these tests ask of the menu: which buttons a week shows,
// whether a song can be played, and whether the title music is on. The helpers reach the
// controller anew at each call, so they also work after the menu has been loaded again.
class Menu : public MenuTest {
protected:
    // The menu with an SDK that only counts interstitials.
    void OpenCountingAds() {
        // Starting from zero at each opening lets a test open the menu twice and read the second
        // visit's count by itself.
        interstitials = 0;
        // A run's SDK starter runs once; a menu opened again keeps it.
        if (!Engine::Get().Find("SdkInitializer")) SdkInitializer::sdkInitDone = false;
        // The counting SDK goes in before the survivors are made and the scene loads, so requests
        // made while the menu starts up would be counted too.
        AdSdk::Install(std::make_unique<CountingAdSdk>(&interstitials));
        scenes::CreateSurvivors();
        SceneManager::LoadScene(scenes::kMenuScene);
        Frame();
        ASSERT_TRUE(RunUntil([] { return SdkInitializer::sdkInitDone; }));
        Frames(2);  // the managers have subscribed
    }
    // This and LockedShown are not opposites. A page that shows Start and Unlock together fails
    // both, which is why each looks at the three buttons rather than at one.
    bool StartShown() { return Shown(L().startBtn) && !Shown(L().unlockBtn) && !Shown(L().watchAdBtn); }
    bool LockedShown() { return !Shown(L().startBtn) && Shown(L().unlockBtn) && Shown(L().watchAdBtn); }
    std::string UnlockCaption() { return L().unlockBtn->Child(0)->GetComponent<Text>()->text; }
    GameObject& Entry(const std::string& song) {
        GameObject* e = L().freePlaySongs->FindChild(song);
        EXPECT_NE(e, nullptr) << song;
        return *e;
    }
    // An entry counts as playable when its button takes clicks and its lock picture is off. If the
    // two disagree the answer is false. The lock's own flag is read, so the result does not depend
    // on whether the list's page is showing.
    bool Playable(const std::string& song) {
        GameObject& e = Entry(song);
        GameObject* lock = e.Child(1)->Child(0)->Child(0);
        return e.GetComponent<Button>()->interactable && !lock->ActiveSelf();
    }
    std::string EntryScore(const std::string& song) { return Entry(song).Child(0)->GetComponent<Text>()->text; }
    int ShownWeekEntries() {
        int n = 0;
        // A bool adds as 0 or 1, so the sum is the number of week titles switched on; browsing
        // should leave exactly one.
        for (const auto& c : L().titlesHolder->Children()) n += c->ActiveSelf();
        return n;
    }
    static bool MenuMusicPlaying() {
        // The audio manager is one of the survivors, not part of the menu scene, so it may be
        // absent; that counts as silence.
        if (!AudioManager::instance) return false;
        for (const Sound& s : AudioManager::instance->sounds)
            if (s.name == roster::kMenuMusic) return s.audioSource && s.audioSource->IsPlaying();
        return false;
    }
    int interstitials = 0;
};

TEST_F(Menu, AnEmptyStoreShowsNoCoinsNoScoreAndOnlyWeekZeroCanBeStarted) {
    OpenMenu();
    EXPECT_EQ(L().coins->text, "0");
    EXPECT_EQ(WeekScoreText(0), "high score: 00000");
    EXPECT_EQ(GameData::weekID, 0);
    OpenStoryPage();
    EXPECT_TRUE(StartShown()) << "week 0 is open";
    const int weeks = static_cast<int>(L().tracksHolder->ChildCount());
    // The loop below indexes titles, tracks and prices by week, so the count is asserted first.
    // Nine weeks means ids 0 to 8.
    ASSERT_EQ(weeks, 9);
    // Week 0 is already on display, so eight clicks walk through weeks 1 to 8 and stop before the
    // wrap back to week 0.
    for (int w = 1; w < weeks; ++w) {
        Click(scenes::kNextWeekButton);
        EXPECT_EQ(GameData::weekID, w);
        EXPECT_TRUE(LockedShown()) << "week " << w;
        // The expected caption is built from the controller's own price table, so a changed price
        // does not break this test.
        EXPECT_EQ(UnlockCaption(), "Unlock " + std::to_string(L().weekCoinsWorth[static_cast<size_t>(w)]));
        EXPECT_EQ(WeekScoreText(w), "high score: 00000");
        EXPECT_EQ(ShownWeekEntries(), 1);
        EXPECT_TRUE(L().titlesHolder->Child(static_cast<size_t>(w))->ActiveSelf());
        EXPECT_TRUE(L().tracksHolder->Child(static_cast<size_t>(w))->ActiveSelf());
    }
}

TEST_F(Menu, BestScoresShowAsStoredWithoutPadding) {
    // A score above zero is written as it is, so 1 gives "1" and not "00001". Zero and negative
    // values share the placeholder of five zeros.
    const std::pair<int, const char*> cases[] = {{1, "high score: 1"}, {0, "high score: 00000"},
                                                 {-3, "high score: 00000"}, {123456, "high score: 123456"}};
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored);
        // Scores and coins are stored before the menu opens because week 0's text and the coin box
        // are checked on first display. Week 1's text is checked after browsing to it, which
        // covers the other way a score gets on screen.
        Saved().SetInt(progress::WeekScoreKey(0), stored);
        Saved().SetInt(progress::WeekScoreKey(1), stored);
        Saved().SetInt(progress::kCoins, 42);
        OpenMenu();
        EXPECT_EQ(L().coins->text, "42");
        EXPECT_EQ(WeekScoreText(0), shown) << "first display";
        OpenStoryPage();
        Click(scenes::kNextWeekButton);
        EXPECT_EQ(WeekScoreText(1), shown) << "browsing on";
    }
}

TEST_F(Menu, APageSwitchAndBackPlayConfirmThenCancelAndOfferAnInterstitialEachTime) {
    OpenCountingAds();
    for (const char* page : {scenes::kStoryModeButton, scenes::kFreePlayButton}) {
        SCOPED_TRACE(page);
        // The counts run on through both passes of the loop, so each pass compares with its own
        // starting values.
        const int ads = interstitials, confirms = Plays("Confirm-Menu"), cancels = Plays("Cancel-Menu");
        Click(page);
        EXPECT_EQ(interstitials, ads + 1);
        EXPECT_EQ(Plays("Confirm-Menu"), confirms + 1);
        // The page takes over 0.15 s later (9 frames of 1/60 s), not before.
        Frames(7);
        EXPECT_TRUE(Shown(L().contentPanel));
        // The click has already run one frame, so the seven above made eight and the old page was
        // still up. These two make ten, which is past the nine that the wait takes.
        Frames(2);
        EXPECT_FALSE(Shown(L().contentPanel));
        const bool free = std::string(page) == scenes::kFreePlayButton;
        EXPECT_TRUE(Shown(free ? L().freePlayPanel : L().storyModePanel));
        if (free) {
            EXPECT_EQ(GameData::gameMode, "FreePlay");
        }
        // Unlike the way in, the way back has no wait: the checks below hold right after the
        // click's single frame.
        Click(free ? scenes::kFreePlayBackButton : scenes::kStoryBackButton);
        EXPECT_EQ(Plays("Cancel-Menu"), cancels + 1);
        // One interstitial was offered on the way in and one on the way back.
        EXPECT_EQ(interstitials, ads + 2);
        EXPECT_TRUE(Shown(L().contentPanel));
        EXPECT_FALSE(Shown(L().storyModePanel));
        EXPECT_FALSE(Shown(L().freePlayPanel));
    }
}

TEST_F(Menu, WeeksAndDifficultiesWrapAroundAndTheDifficultyDecidesTheChart) {
    OpenMenu();
    OpenStoryPage();
    // The step back from 0 must land on 8, not on -1, since the id is used as an index into the
    // title entries.
    Click(scenes::kPreviousWeekButton);
    EXPECT_EQ(GameData::weekID, 8) << "back from week 0: the last week";
    EXPECT_TRUE(L().titlesHolder->Child(8)->ActiveSelf());
    EXPECT_FALSE(L().titlesHolder->Child(0)->ActiveSelf());
    Click(scenes::kNextWeekButton);
    EXPECT_EQ(GameData::weekID, 0) << "on from the last week: week 0";
    EXPECT_EQ(ShownWeekEntries(), 1);

    EXPECT_EQ(Loader::difficultyID, 0);
    // The difficulties are 0 easy, 1 normal and 2 hard. One step left from 0 gives 2, and one step
    // right from 2 gives 0.
    Click(scenes::kLeftDifficultyButton);
    EXPECT_EQ(Loader::difficultyID, 2) << "left from easy: hard";
    Click(scenes::kRightDifficultyButton);
    EXPECT_EQ(Loader::difficultyID, 0) << "right from hard: easy";
    const char* charts[] = {"easy", "normal", "hard"};
    for (int d = 0; d < 3; ++d) {
        Loader::difficultyID = d;
        // Called directly rather than through the Start button, so the three charts can be checked
        // one after another on the same menu. False stands for a start that no video paid for.
        L().StartStroyMode(false);
        EXPECT_EQ(GameData::gameDiffucltie, charts[d]);
        EXPECT_EQ(GameData::gameMode, "StoryMode");
    }
    // Only the selected difficulty shows, also on a menu opened later in the run.
    Loader::difficultyID = 1;
    OpenMenu();
    // The list is read after the menu has been opened again, since loading the scene makes new
    // difficulty entries. The selection is static, so the 1 set above reaches the new menu.
    const auto& kids = L().difficultiesHolder->Children();
    EXPECT_TRUE(kids[1]->ActiveSelf());
    EXPECT_FALSE(kids[0]->ActiveSelf() || kids[2]->ActiveSelf());
}

TEST_F(Menu, BuyingAWeekWithExactlyItsPriceLeavesNothingAndShowsStartAtOnce) {
    // This is the boundary of the price check: 3000 coins against a price of 3000 must be enough,
    // and 3000 - 3000 leaves 0.
    Saved().SetInt(progress::kCoins, 3000);
    OpenMenu();
    OpenStoryPage();
    Click(scenes::kNextWeekButton);
    ASSERT_EQ(UnlockCaption(), "Unlock 3000");
    Click(scenes::kUnlockButton);
    // No further frame is run after the click, so the balance and the unlocked week must both be
    // stored by the time that frame ends, while the coin text may still be counting.
    EXPECT_EQ(Saved().GetInt(progress::kCoins), 0);
    EXPECT_TRUE(progress::IsWeekUnlocked(Saved(), 1));
    EXPECT_TRUE(StartShown());
    EXPECT_FALSE(Shown(L().outOfCoinsPanel));
}

TEST_F(Menu, TooFewCoinsShowTheOutOfCoinsPanelAndStoreNothing) {
    // One coin below week 1's price of 3000, the largest balance that must still be refused.
    Saved().SetInt(progress::kCoins, 2999);
    OpenMenu();
    OpenStoryPage();
    Click(scenes::kNextWeekButton);
    Click(scenes::kUnlockButton);
    EXPECT_TRUE(Shown(L().outOfCoinsPanel));
    EXPECT_EQ(Saved().GetInt(progress::kCoins), 2999);
    EXPECT_FALSE(progress::IsWeekUnlocked(Saved(), 1));
    EXPECT_TRUE(LockedShown());
    // The panel takes the keys and clicks meant for the page: Esc closes it.
    Click(scenes::kStartWeekButton);
    Key("pause");
    EXPECT_FALSE(Shown(L().outOfCoinsPanel));
    // Esc also means "back" on the story page. The page still being up shows that one press closed
    // the panel and did not go on to close the page as well.
    EXPECT_TRUE(Shown(L().storyModePanel));
}

TEST_F(Menu, APurchaseCountsTheCoinTextDownOneAFrameWhileTheNewBalanceIsStored) {
    Saved().SetInt(progress::kCoins, 1000);
    OpenMenu();
    // The price is changed on the controller that is now open, and before the purchase. Opening
    // the menu again would make a new controller with its usual prices.
    L().weekCoinsWorth[1] = 300;
    OpenStoryPage();
    Click(scenes::kNextWeekButton);
    Click(scenes::kUnlockButton);
    EXPECT_EQ(Saved().GetInt(progress::kCoins), 700);
    // The unlock click has already run a frame, so the first text read here is 999 and not 1000.
    std::vector<int> shown{std::stoi(L().coins->text)};
    // From 999 down to 700 takes 299 more frames. The 320 leave some over, in which the text must
    // stay at 700.
    for (int f = 0; f < 320; ++f) {
        Frame();
        // A value is kept when it differs from the last one kept, so the frames after the count
        // has ended add nothing.
        if (std::stoi(L().coins->text) != shown.back()) shown.push_back(std::stoi(L().coins->text));
    }
    // 999 down to 700 is 300 different values. A count that skipped coins would give fewer, and
    // one that ran past the balance would give more.
    ASSERT_EQ(shown.size(), 300u);
    EXPECT_EQ(shown.front(), 999);
    EXPECT_EQ(shown.back(), 700);
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], shown[i - 1] - 1);
}

TEST_F(Menu, AStartByButtonOffersAnInterstitialAndAStartByVideoDoesNot) {
    OpenCountingAds();
    // The call goes straight to the controller, so no page switch adds an interstitial of its own
    // and the count of 1 belongs to the start.
    L().StartStroyMode(false);
    EXPECT_EQ(interstitials, 1);
    EXPECT_FALSE(GameData::AdsWatched);
    // A second opening gives a fresh menu with its counter at zero, so the start above has no part
    // in what follows.
    OpenCountingAds();
    const int confirms = Plays("Confirm-Menu");
    // True means the video was watched to the end, so the week starts at once without the player
    // owning it.
    L().TryOneTime(true);
    EXPECT_EQ(interstitials, 0);
    EXPECT_TRUE(GameData::AdsWatched);
    EXPECT_EQ(Plays("Confirm-Menu"), confirms + 1);
    L().TryOneTime(false);
    EXPECT_EQ(Plays("Confirm-Menu"), confirms + 1) << "an unpaid video starts nothing";
}

TEST_F(Menu, ReturningFromABattleShowsWeekZero) {
    OpenMenu();
    OpenStoryPage();
    Click(scenes::kNextWeekButton);
    Click(scenes::kNextWeekButton);
    // The run state is static and outlives the scene. If the menu did not set the week back
    // itself, this 2 would still be there after the load.
    GameData::weekID = 2;
    OpenMenu();  // the menu loaded again, as after a battle
    EXPECT_EQ(GameData::weekID, 0);
    EXPECT_TRUE(L().titlesHolder->Child(0)->ActiveSelf());
    // Checking the number of entries as well as week 0's own entry catches a week 2 title left on
    // beside it.
    EXPECT_EQ(ShownWeekEntries(), 1);
}

TEST_F(Menu, TheLoadShowsWholePercentagesEndingAtOneHundredAfterASecond) {
    OpenMenu(AdMode::NoFill);
    // Starts the load directly, without a click on Play, so the count of 59 frames begins from
    // here.
    L().Prototype();
    EXPECT_TRUE(Shown(L().loadingPanel));
    // A second's wait (scaled) before anything loads: still the menu after 59 frames.
    Frames(59);
    EXPECT_EQ(Scene(), "MainMenu");
    std::vector<std::string> texts;
    // A Ref of its own is held because the menu, with its text, goes away when the battle replaces
    // it. The check inside the loop stops reading once the text is gone.
    const Ref<Text> text = L().loadingTxt;
    // The text is sampled once per frame, while the loading thread runs at its own speed. Steps in
    // between can be missed, so the test asks for the form of each text it saw and for the last
    // value, not for a full sequence.
    ASSERT_TRUE(RunUntilLoaded([&] {
        if (text && (texts.empty() || texts.back() != text->text)) texts.push_back(text->text);
        return Scene() == "Prototype";
    }));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Loading 100%");
    for (const std::string& t : texts) {
        ASSERT_TRUE(t.starts_with("Loading ") && t.ends_with("%")) << t;
        // "Loading " is 8 characters and "%" is 1, so what remains is the length minus 9. "Loading
        // 45%" has 11 characters and leaves "45".
        const std::string n = t.substr(8, t.size() - 9);
        // An empty string would pass all_of, so emptiness is checked separately. A decimal point
        // or a minus sign fails the digit test.
        EXPECT_TRUE(!n.empty() && std::all_of(n.begin(), n.end(), ::isdigit)) << t;
    }
    EXPECT_TRUE(GameManager::instance) << "the battle scene replaced the menu";
    // Play at the start of a run, with nothing chosen yet, plays week 0 rather than nothing.
    Frame();
    // The battle reports a setup problem in this text instead of stopping, so its existence alone
    // would not show that it can be played.
    EXPECT_TRUE(GameManager::instance->setUpError.empty()) << GameManager::instance->setUpError;
    EXPECT_EQ(GameData::gameMode, "StoryMode");
    EXPECT_EQ(GameData::weekID, 0);
}

// In a page the song's tracks are fetched as the battle loads: a failed fetch shows why on the
// loading panel with a way back to the menu and a retry that loads the battle.
TEST_F(Menu, AFailedFetchOfTheSongSaysSoOnTheLoadingPanelWithAWayBackAndARetryThatWorks) {
    // Week 0 is what Play falls back to when nothing is chosen, so its first song is the one whose
    // tracks will be fetched.
    const auto week = Roster::Current().Playable(0);
    ASSERT_TRUE(week);
    const std::string song = (*week)->songs.at(0);
    auto fetcher = std::make_shared<FakeFetcher>(
        std::vector<FakeFetcher::Entry>{{"audio/" + song + "-Inst", 800000}, {"audio/" + song + "-Voices", 600000}});
    // The helper needs a name to live until the end of the test; an unnamed temporary would be
    // gone at the end of its own line.
    const UsingFetcher using_(fetcher);
    // Two failures cover the first load and the load started after Back. The retry is then the
    // third try and succeeds.
    fetcher->failures = 2;
    OpenMenu(AdMode::NoFill);
    const Ref<GameObject> failed = L().loadingFailure.part;
    ASSERT_TRUE(failed && L().loadingFailure.reason);

    L().Prototype();
    ASSERT_TRUE(RunUntilLoaded([&] { return Shown(failed); }));
    EXPECT_EQ(L().loadingTxt->text, "Loading failed");
    // The reason must name the track and the cause, so a player can tell a network problem from a
    // broken song.
    EXPECT_NE(L().loadingFailure.reason->text.find("could not fetch generated/audio/" + song + "-Inst.ogg: offline"),
              std::string::npos)
        << L().loadingFailure.reason->text;
    // The panel may show in the frame the loader's thread gives up; the world logs the failed
    // load when its next frame begins.
    Frames(30);
    EXPECT_TRUE(log.Contains("scene Prototype not loaded: could not fetch"));
    EXPECT_EQ(Scene(), "MainMenu") << "nothing switches while the player decides";

    // Back: the menu as it was, and Play starts a new load (which fails again here).
    Click(loading::kLoadingBackButton);
    // Back has to hide the panel and also end the loading state, because the Play that follows
    // must be able to begin a new load.
    EXPECT_FALSE(Shown(L().loadingPanel));
    EXPECT_FALSE(L().Loading());
    L().Prototype();
    ASSERT_TRUE(RunUntilLoaded([&] { return Shown(failed); }));

    // Try again: the fetch works now and the battle loads, its progress ending at 100.
    Click(loading::kLoadingRetryButton);
    // The failure notice goes in the same frame as the click, before the new try has a result.
    EXPECT_FALSE(Shown(failed));
    ASSERT_TRUE(RunUntilLoaded([&] { return Scene() == "Prototype"; }));
    // A failed first track ends its load, so the second track is not asked for. That makes 1 + 1
    // for the failures and 2 for the load that works.
    EXPECT_EQ(fetcher->Log().size(), 4u) << "two failed tries of the first track, then both tracks";
    Frame();
    ASSERT_TRUE(GameManager::instance);
    EXPECT_TRUE(GameManager::instance->setUpError.empty()) << GameManager::instance->setUpError;
}

TEST_F(Menu, PlayLoadsTheBattleTheRunStateNames) {
    OpenMenu(AdMode::NoFill);
    OpenFreePlayPage();  // free play, but no song chosen
    Click(scenes::kFreePlayBackButton);
    // Opening the free-play page set the mode to free play and going back left no song chosen.
    // Play has to notice the missing song and fall back to the story.
    L().Prototype();
    EXPECT_EQ(GameData::gameMode, "StoryMode") << "nothing to play in free play: week 0";
    // The menu is opened again because the call above has already started a load on the old one.
    OpenMenu(AdMode::NoFill);
    // The run state is set after the menu has opened, so nothing done while opening can change it
    // before Play reads it.
    GameData::gameMode = "FreePlay";
    GameData::songName = "rusher";
    L().Prototype();
    EXPECT_EQ(GameData::gameMode, "FreePlay");
    EXPECT_EQ(GameData::songName, "rusher") << "the run state is left as it is";
    EXPECT_TRUE(Shown(L().loadingPanel));
}

// The text is worked out from its two arguments alone, so this test needs neither the fixture nor
// a menu.
TEST(LoadingText, WritesThePercentageWholeOrAsTheFloatReads) {
    using loading::Percentage;
    // Whole cuts the fraction off: 0.455 is 45.5 percent and gives 45, not 46. The values 0.3 and
    // 0.6 have no exact float, so they guard against a product just below the whole number showing
    // as 29 or 59. Decimal keeps the fraction when there is one, as in 22.5, and leaves it out for
    // 45 and 100.
    const std::tuple<float, Percentage, const char*> cases[] = {
        {0.455f, Percentage::Whole, "Loading 45%"},     {0.3f, Percentage::Whole, "Loading 30%"},
        {0.6f, Percentage::Whole, "Loading 60%"},       {1.0f, Percentage::Whole, "Loading 100%"},
        {0.0f, Percentage::Whole, "Loading 0%"},        {0.225f, Percentage::Decimal, "Loading 22.5%"},
        {1.0f, Percentage::Decimal, "Loading 100%"},    {0.45f, Percentage::Decimal, "Loading 45%"}};
    for (const auto& [v, p, text] : cases) EXPECT_EQ(loading::LoadingText(v, p), text) << v;
}

TEST_F(Menu, FreePlayOpensTheSongsOfOpenWeeksAndAPurchaseShowsOnTheNextVisit) {
    // Exactly the price of week 2, so the purchase further down goes through with nothing to
    // spare.
    Saved().SetInt(progress::kCoins, 6000);
    Saved().SetInt(progress::SongScoreKey("tutorial"), 1);
    OpenMenu();
    // 27 songs and one header make 28. The header is a child of the same list, so code that walks
    // the children has to expect one that is not a song.
    ASSERT_EQ(L().freePlaySongs->ChildCount(), 28u) << "every song of every week, then the header of My songs";
    OpenFreePlayPage();
    EXPECT_TRUE(Playable("tutorial"));
    EXPECT_EQ(EntryScore("tutorial"), "high score: 1");
    for (const char* locked : {"no-time", "rusher", "baton-pass-panic", "moon-dust-overdrive"})
        EXPECT_FALSE(Playable(locked)) << locked;

    Click(scenes::kFreePlayBackButton);
    OpenStoryPage();
    // Two steps lead from week 0 to week 2. Week 1 is passed over while still locked, so this also
    // shows that weeks can be bought out of order.
    Click(scenes::kNextWeekButton);
    Click(scenes::kNextWeekButton);
    Click(scenes::kUnlockButton);  // week 2 for 6000
    ASSERT_TRUE(progress::IsWeekUnlocked(Saved(), 2));
    Click(scenes::kStoryBackButton);
    // The page is left and opened again because the locks are brought up to date on a visit; the
    // menu itself is not loaded again here.
    OpenFreePlayPage();
    for (const char* open : {"rusher", "baton-pass-panic", "lane-seven-lunge"}) {
        EXPECT_TRUE(Playable(open)) << open;
        EXPECT_EQ(EntryScore(open), "high score: 00000");
    }
    EXPECT_FALSE(Playable("no-time")) << "week 1 is still locked";
}

TEST_F(Menu, TheFreePlayListAndTheBattleCommandTakeTheSameSongs) {
    OpenMenu();
    // Names are gathered in list order and compared as a whole, so a song out of place fails just
    // as a missing one does.
    std::vector<std::string> entries;
    // The built-in songs, up to the player's own ("My songs").
    for (size_t i = 0; i < L().freePlaySongs->ChildCount() && L().freePlaySongs->Child(i)->name != "MySongsHeader"; ++i)
        entries.push_back(L().freePlaySongs->Child(i)->name);
    // `beatduel battle --free-play` takes exactly the songs `Roster::FreePlaySong` places.
    EXPECT_EQ(entries, Roster::Current().Songs());
    for (const std::string& song : entries) EXPECT_TRUE(Roster::Current().FreePlaySong(song)) << song;
}

TEST_F(Menu, ABrokenWeekNameAndASongOfNoWeekLeaveTheOtherWeeksOpen) {
    // Weeks 0 to 2 are unlocked, so an entry that stays locked below does so because of the broken
    // name and not because of the store.
    for (int w = 0; w < 3; ++w) progress::UnlockWeek(Saved(), w);
    OpenMenu();
    // The name is broken after the menu has opened and before the free-play page does, since it is
    // the page's opening that looks up the weeks.
    L().weeksNames[1] = "week-that-is-not-there";
    GameObject& stray = GameObject::Create("a-song-of-no-week", L().freePlaySongs.Get());
    // The entry starts out unclickable. No week lists it, so opening the page must leave that as
    // it is.
    stray.AddComponent<Button>().interactable = false;
    OpenFreePlayPage();
    EXPECT_TRUE(log.Contains("week-that-is-not-there")) << "the bad name is logged";
    EXPECT_FALSE(Playable("tin-cup-rally")) << "its week's songs stay locked";
    EXPECT_TRUE(Playable("tutorial"));
    // Week 2 comes after the broken week 1, so this fails if the walk over the weeks stops at the
    // first bad name.
    EXPECT_TRUE(Playable("lane-seven-lunge")) << "a later week still opens";
    EXPECT_FALSE(stray.GetComponent<Button>()->interactable);
}

TEST_F(Menu, PlaySaysWhatItWillPlayAndALockedWeekShowsItsLockAndPrice) {
    // One run state and the line it should give. Week and song count from zero here, while the
    // text counts songs from one.
    struct Case {
        const char* mode;
        int week, song;
        const char* chosen;  // free play's song
        const char* difficulty;
        const char* shown;
    };
    // In the second row song 1 reads as "song 2". In the first row "hard" is ignored because no
    // mode is set, and the selected difficulty, 0 from the set-up, gives "Easy". The escaped bytes
    // are the UTF-8 form of the middle dot.
    const Case cases[] = {
        {"", 0, 0, "", "hard", "Tutorial, song 1 \xc2\xb7 Easy"},  // nothing chosen: the selected difficulty
        {"StoryMode", 2, 1, "", "hard", "Week 2, song 2 \xc2\xb7 Hard"},
        {"StoryMode", 0, 0, "", "normal", "Tutorial, song 1 \xc2\xb7 Normal"},
        {"FreePlay", 0, 0, "tin-cup-rally", "easy", "Tin Cup Rally \xc2\xb7 Easy"},
    };
    for (const Case& c : cases) {
        GameData::gameMode = c.mode;
        GameData::weekID = c.week;
        GameData::songID = c.song;
        GameData::songName = c.chosen;
        GameData::gameDiffucltie = c.difficulty;
        // The text comes from the run state and the selected difficulty, so it can be checked
        // before there is a menu.
        EXPECT_EQ(PlayWhatText(), c.shown);
    }
    // The last row leaves a free-play song chosen. It is cleared so the card is checked for a
    // player who has not picked anything.
    GameData::gameMode.clear();
    GameData::songName.clear();
    OpenMenu();
    EXPECT_EQ(Find("PlayWhat")->GetComponent<Text>()->text, PlayWhatText()) << "on the PLAY card";

    OpenStoryPage();
    EXPECT_FALSE(Shown("LockBadge")) << "week 0 is open";
    Click(scenes::kNextWeekButton);
    ASSERT_TRUE(Shown("LockBadge"));
    // The badge carries the bare number, while the Unlock button writes the word before it.
    EXPECT_EQ(L().lockPrice->text, "3000");
    Click(scenes::kNextWeekButton);
    EXPECT_EQ(L().lockPrice->text, "6000");
}

TEST_F(Menu, ATapOnALockedSongSaysWhichWeekOpensItAndAnOpenSongHasNothingOverIt) {
    OpenMenu();
    OpenFreePlayPage();
    // Locked entries carry this second button because their own does not take clicks. It is what
    // lets a tap on them give an answer.
    GameObject* tap = Find("rusher")->FindChild("LockedTap");
    ASSERT_TRUE(tap && Shown(tap));
    // Pressed directly because other entries have a child of the same name, so a click by name
    // could not say which one is meant.
    tap->GetComponent<Button>()->Click();
    Frame();
    ASSERT_TRUE(Shown(L().messagePanel));
    // Both the week and the price in the message come from the song: rusher belongs to week 2,
    // which costs 6000.
    EXPECT_EQ(L().messageText->text,
              "Rusher opens with Week 2.\nUnlock Week 2 in story mode for 6000 coins, or win the week before it.");
    EXPECT_FALSE(Playable("rusher"));
    EXPECT_FALSE(Find("tutorial")->FindChild("LockedTap")->ActiveSelf()) << "an open song plays at a tap";
}

TEST_F(Menu, AChosenSongStartsAFreePlayBattleOfIt) {
    OpenCountingAds();
    // Asserted first, since the later check that the music has stopped would prove nothing if it
    // had not been playing.
    ASSERT_TRUE(MenuMusicPlaying());
    OpenFreePlayPage();
    // Opening the page has already offered an interstitial, so the count is taken here to leave
    // the song's own.
    const int ads = interstitials;
    Click("tutorial");
    EXPECT_EQ(interstitials, ads + 1);
    EXPECT_EQ(GameData::songName, "tutorial");
    EXPECT_EQ(GameData::gameMode, "FreePlay");
    EXPECT_FALSE(MenuMusicPlaying()) << "the menu music stops";
    EXPECT_TRUE(Shown(L().loadingPanel));
    // The names left by the tutorial's start must survive this click, otherwise the load under way
    // would be for another song.
    Click("rusher");  // locked: not clickable
    EXPECT_EQ(GameData::songName, "tutorial");
}

TEST_F(Menu, AStoryWeekStartedAtASongItDoesNotHaveStartsAtItsFirst) {
    OpenMenu(AdMode::NoFill);
    progress::UnlockWeek(Saved(), 1);
    // The id is an index from zero, so 2 is a third song. Week 1 is long enough for it, week 0
    // with its one song is not.
    GameData::songID = 2;  // left by the pause panel's menu button during song 2 of a week
    GameData::weekID = 1;
    L().StartStroyMode(false);
    EXPECT_EQ(GameData::songID, 2) << "week 1 has a song 2: it starts there";
    GameData::weekID = 0;
    L().StartStroyMode(false);
    // An index past the end goes back to 0 and is logged. Left as it was, the battle would be
    // asked for a song that the week does not have.
    EXPECT_EQ(GameData::songID, 0) << "week 0 has one song";
    EXPECT_TRUE(log.Contains("week 0 has no song 2: starting at its first song"));

    // Play, back on the menu after the pause panel's menu button (the menu shows week 0 again).
    GameData::gameMode = "StoryMode";
    GameData::weekID = 1;
    GameData::songID = 2;
    OpenMenu(AdMode::NoFill);
    Click(scenes::kPlayButton);
    // Week 1 and song 2 went in, yet week 0 starts at song 0. The menu moves the week back, so a
    // song index that was good for week 1 has to be checked again against week 0.
    EXPECT_EQ(GameData::weekID, 0);
    EXPECT_EQ(GameData::songID, 0) << "Play takes the same rule";
    ASSERT_TRUE(RunUntilLoaded([&] { return Scene() == "Prototype"; }));
    Frame();
    ASSERT_TRUE(GameManager::instance);
    EXPECT_TRUE(GameManager::instance->setUpError.empty()) << GameManager::instance->setUpError;
}

TEST_F(Menu, ABattleThatCouldNotBePlayedIsExplainedOnceOnTheMenu) {
    // Set before the menu opens because the message is put up as the menu starts, with no further
    // action by the player.
    GameData::battleError = "chart charts/x.json cannot be read";
    OpenMenu(AdMode::NoFill);
    ASSERT_TRUE(Shown(L().messagePanel));
    EXPECT_NE(L().messageText->text.find("chart charts/x.json cannot be read"), std::string::npos);
    // The error is cleared as soon as it is on screen, not when the player closes it. That is what
    // keeps the second opening below quiet.
    EXPECT_TRUE(GameData::battleError.empty());
    Click(scenes::kStoryModeButton);
    EXPECT_FALSE(Shown(L().storyModePanel)) << "the message takes the clicks until it is closed";
    Key("submit");
    EXPECT_FALSE(Shown(L().messagePanel));
    OpenMenu(AdMode::NoFill);
    EXPECT_FALSE(Shown(L().messagePanel)) << "said once";
}

// --- coins from videos (the simulated SDK: videos pay after 5 s and close by themselves) ---

TEST_F(Menu, AVideoForCoinsPaysOneThousandAtOnceAndCountsTheTextUp) {
    Saved().SetInt(progress::kCoins, 250);
    OpenMenu();
    Frames(5);  // the video unit reports it is available
    // Opens the panel directly, which saves going through a purchase that fails.
    L().OutOfCoins();
    Click(scenes::kOutOfCoinsWatchButton);
    EXPECT_FALSE(Shown(L().outOfCoinsPanel));
    // 2000 frames of 1/60 s are about 33 seconds of game time, well over the 5 that a video needs
    // before it pays.
    ASSERT_TRUE(RunUntil([&] { return Saved().GetInt(progress::kCoins) != 250; }, 2000)) << "the video pays";
    EXPECT_EQ(Saved().GetInt(progress::kCoins), 1250);
    // The balance jumps from 250 to 1250 in one frame while the text has only begun to move, so it
    // must still be close to the old value.
    const int first = std::stoi(L().coins->text);
    EXPECT_GE(first, 250);
    EXPECT_LE(first, 269);
    int last = first;
    // 1000 coins in 200 frames is about five a frame, so a reward counts up much faster than the
    // one coin a frame of a purchase.
    for (int f = 0; f < 200; ++f) {
        Frame();
        const int now = std::stoi(L().coins->text);
        // The text may stand still for a frame but must not fall back, which would show two counts
        // pulling against each other.
        EXPECT_GE(now, last);
        last = now;
    }
    EXPECT_EQ(last, 1250) << "the count ends on the stored balance";
}

TEST_F(Menu, TwoCoinVideosPayOnceEach) {
    OpenMenu();
    Frames(5);
    for (int video = 1; video <= 2; ++video) {
        L().WatchAds();
        // The wait is for the exact total, so a video that paid twice in one frame would jump past
        // it and time out here.
        ASSERT_TRUE(RunUntil([&] { return Saved().GetInt(progress::kCoins) == 1000 * video; }, 2000)) << video;
        // The second video is asked for after the first one's card has closed, so the two do not
        // overlap.
        ASSERT_TRUE(RunUntil([] { return !Engine::Get().Find("AdCard"); }, 2000)) << "the card goes";
        Frames(5);
    }
    // Further frames give a late second payment time to arrive before the balance is checked for
    // the last time.
    Frames(200);
    EXPECT_EQ(Saved().GetInt(progress::kCoins), 2000);
}

TEST_F(Menu, WithNoVideoWatchAndPlayOnceSaySoAndNothingIsPaidOrStarted) {
    Saved().SetInt(progress::kCoins, 10);
    OpenMenu(AdMode::NoFill);
    Frames(5);
    L().OutOfCoins();
    Click(scenes::kOutOfCoinsWatchButton);
    // 400 frames are more than six seconds, longer than a video takes to pay, so a reward given by
    // mistake would be in the store by now.
    Frames(400);
    EXPECT_FALSE(Shown(L().outOfCoinsPanel));
    EXPECT_EQ(Saved().GetInt(progress::kCoins), 10);
    EXPECT_EQ(L().coins->text, "10");
    ASSERT_TRUE(Shown(L().messagePanel)) << "Watch says why nothing happens";
    EXPECT_EQ(L().messageText->text, "No video available right now");
    Click(scenes::kMessageCloseButton);
    EXPECT_FALSE(Shown(L().messagePanel));

    OpenStoryPage();
    Click(scenes::kNextWeekButton);  // week 1, locked
    Click(scenes::kWatchAdButton);
    Frames(400);
    ASSERT_TRUE(Shown(L().messagePanel)) << "Play once says so too";
    EXPECT_EQ(L().messageText->text, "No video available right now");
    EXPECT_FALSE(Shown(L().loadingPanel));
    // Neither the load nor the unlock may follow from a video that was not shown; both are looked
    // at because they are separate results.
    EXPECT_FALSE(progress::IsWeekUnlocked(Saved(), 1));
    Key("submit");  // OK
    EXPECT_FALSE(Shown(L().messagePanel));
    EXPECT_TRUE(Shown(L().storyModePanel)) << "the page as it was";
}

TEST_F(Menu, AWeekPlayedThroughTheOneTimeVideoStaysLockedAndUnpaid) {
    Saved().SetInt(progress::kCoins, 5000);
    OpenMenu();
    Frames(5);
    OpenStoryPage();
    Click(scenes::kNextWeekButton);
    // Opening the page may have logged an interstitial, so the count is taken just before the
    // video. The log is used here because this menu runs on the simulated SDK, which has no
    // counter.
    const int ads = log.Count("showing an interstitial");
    Click(scenes::kWatchAdButton);
    ASSERT_TRUE(RunUntil([&] { return Shown(L().loadingPanel); }, 2000)) << "the paid video starts the week";
    EXPECT_TRUE(GameData::AdsWatched);
    EXPECT_EQ(GameData::weekID, 1);
    EXPECT_EQ(log.Count("showing an interstitial"), ads) << "no interstitial on a start by video";
    EXPECT_FALSE(progress::IsWeekUnlocked(Saved(), 1));
    // 5000 would have been enough for week 1 at 3000, so an unchanged balance shows that the start
    // did not buy the week along the way.
    EXPECT_EQ(Saved().GetInt(progress::kCoins), 5000);
    ASSERT_TRUE(RunUntilLoaded([&] { return Scene() == "Prototype"; }));
}

// --- keyboard and the scrolling list ---

TEST_F(Menu, KeysBrowseWeeksAndDifficultiesStartAndGoBack) {
    OpenMenu(AdMode::NoFill);
    OpenStoryPage();
    // Down goes on to the next week and Up goes back. From week 1, two presses of Up pass week 0
    // and wrap to 8.
    Key("down");
    EXPECT_EQ(GameData::weekID, 1);
    Key("up");
    Key("up");
    EXPECT_EQ(GameData::weekID, 8);
    Key("right");
    EXPECT_EQ(Loader::difficultyID, 1);
    Key("left");
    EXPECT_EQ(Loader::difficultyID, 0);
    Saved().SetInt(progress::kCoins, 50000);
    // The submit key does what the visible button would do: it buys a locked week and starts an
    // open one. One press must not do both, so Start is expected on show afterwards.
    Key("submit");  // week 8 is locked: Enter buys it
    EXPECT_TRUE(progress::IsWeekUnlocked(Saved(), 8));
    EXPECT_TRUE(StartShown());
    Key("pause");
    EXPECT_TRUE(Shown(L().contentPanel));
    OpenStoryPage();
    Key("submit");  // week 0, open: Enter starts it
    EXPECT_TRUE(Shown(L().loadingPanel));
    EXPECT_EQ(GameData::gameMode, "StoryMode");
}

TEST_F(Menu, TheFreePlayListMovesByKeyWheelAndDragAndHidesWhatIsOutOfView) {
    OpenMenu(AdMode::NoFill);
    OpenFreePlayPage();
    // The scrolling part sits on the parent of the entries, whose own rectangle is the window they
    // are seen through.
    ScrollRect& list = *L().freePlaySongs->Parent()->GetComponent<ScrollRect>();
    EXPECT_EQ(list.Offset(), 0);
    EXPECT_GT(list.MaxOffset(), 0) << "27 entries do not fit";
    const Rect view = WidgetRect(*list.Owner());

    // The wheel, turned towards the player over the list, goes down the list.
    InputEvent wheel;
    wheel.kind = InputEvent::Kind::Scroll;
    wheel.position = view.Center();
    // A negative delta means towards the player and raises the offset, so -2 moves the list down
    // by two wheel steps.
    wheel.delta = -2;
    Engine::Get().PushEvent(wheel);
    Frame();
    EXPECT_FLOAT_EQ(list.Offset(), 2 * list.wheelStep);

    // An entry scrolled above the view is not there for a tap at its place.
    const Rect first = WidgetRect(*L().freePlaySongs->Child(0));
    // Y grows upwards, so the entry is out of view when its lower edge lies above the top edge of
    // the view.
    EXPECT_GT(first.y, view.y + view.h) << "tutorial is out of view";
    // The entry still has a place in the layout after scrolling out. Without a check against the
    // view, a tap above the list would start a song nobody can see.
    EXPECT_NE(Engine::Get().ButtonAt(first.Center()), L().freePlaySongs->Child(0)->GetComponent<Button>());

    // A drag moves the list with the finger and clicks nothing.
    Saved().SetString(progress::WeekKey(1), "unlocked");
    Click(scenes::kFreePlayBackButton);
    OpenFreePlayPage();
    // The tutorial is open, so a plain tap here would start it. That makes it the right entry to
    // show that a drag does not.
    const Vec2 start = WidgetRect(*L().freePlaySongs->FindChild("tutorial")).Center();
    auto pointer = [](InputEvent::Kind k, Vec2 at) {
        InputEvent e;
        e.kind = k;
        e.position = at;
        Engine::Get().PushEvent(e);
    };
    pointer(InputEvent::Kind::PointerDown, start);
    // Moving the finger up by 150 pulls the content up with it and so raises the offset by the
    // same 150.
    pointer(InputEvent::Kind::PointerMove, {start.x, start.y + 150});
    pointer(InputEvent::Kind::PointerUp, {start.x, start.y + 150});
    Frame();
    // The full value is 150 and not more, so the list had gone back to its top when the page was
    // opened again.
    EXPECT_FLOAT_EQ(list.Offset(), 150);
    EXPECT_FALSE(Shown(L().loadingPanel)) << "a drag is not a tap";

    // Keys: Down moves the highlight (the list follows), Enter plays an open entry only.
    for (int i = 0; i < 26; ++i) Key("down");
    // The last entry is in view, with the header of "My songs" (one row) below it.
    EXPECT_FLOAT_EQ(list.Offset(), list.MaxOffset() - 112) << "the last entry is in view";
    Key("submit");
    EXPECT_FALSE(Shown(L().loadingPanel)) << "the last song's week is locked";
    // 26 presses down went from entry 0 to entry 26, and 25 up lead to entry 1.
    for (int i = 0; i < 25; ++i) Key("up");  // to the second entry: no-time, open
    Key("submit");
    EXPECT_TRUE(Shown(L().loadingPanel));
    EXPECT_EQ(GameData::songName, "no-time");
}


TEST_F(Menu, ATapOnAnEntryStartsThatSongWhereverTheListIsScrolled) {
    for (int w = 0; w < 9; ++w)
        if (w != 1) progress::UnlockWeek(Saved(), w);  // week 1's songs stay locked
    // The list is looked up at each use because the menu is loaded many times below. A reference
    // kept from an earlier menu would point to an object that is gone.
    auto list = [&]() -> ScrollRect& { return *L().freePlaySongs->Parent()->GetComponent<ScrollRect>(); };
    // Unlike a click by name, this presses and releases at a point, so the engine has to find out
    // which button lies there.
    auto tap = [&](Vec2 at) {
        for (auto kind : {InputEvent::Kind::PointerDown, InputEvent::Kind::PointerUp}) {
            InputEvent e;
            e.kind = kind;
            e.position = at;
            Engine::Get().PushEvent(e);
        }
        Frame();
    };
    OpenMenu(AdMode::NoFill);
    OpenFreePlayPage();
    const float max = list().MaxOffset();
    int tapped = 0, open = 0;
    // The top, a place that is not on a row's edge, the middle and the very end. An error in
    // turning a position into an entry would show at one of these.
    for (const float offset : {0.0f, 37.0f, max / 2, max}) {
        // The entries whose centre is in view at this scroll.
        list().SetOffset(offset);
        const Rect view = WidgetRect(*list().Owner());
        // Names are kept instead of the entries themselves, which do not survive the menu being
        // opened again in the loop below.
        std::vector<std::string> inView;
        for (const auto& entry : L().freePlaySongs->Children()) {
            if (!entry->GetComponent<Button>()) continue;  // the header of My songs is no entry
            if (view.Contains(WidgetRect(*entry).Center())) inView.push_back(entry->name);
        }
        // With nothing in view the inner loop would test nothing and pass, so some entries are
        // required first.
        ASSERT_GE(inView.size(), 3u) << offset;
        for (const std::string& song : inView) {
            // A tap on an open song starts a load, so the next tap needs a new menu with the list
            // scrolled back to the same place.
            OpenMenu(AdMode::NoFill);
            OpenFreePlayPage();
            list().SetOffset(offset);
            const bool playable = Playable(song);
            // Cleared so that a name found afterwards can only have come from this tap and not
            // from the one before.
            GameData::songName.clear();
            tap(WidgetRect(Entry(song)).Center());
            ++tapped;
            if (playable) {
                ++open;
                EXPECT_EQ(GameData::songName, song) << "tapped at offset " << offset;
                EXPECT_TRUE(Shown(L().loadingPanel)) << song;
            } else {
                EXPECT_EQ(GameData::songName, "") << song << " is locked: a tap on it starts nothing";
                EXPECT_FALSE(Shown(L().loadingPanel)) << song;
            }
        }
    }
    // Both kinds must have come up. If the tapped entries were all open or all locked, one branch
    // above would not have run.
    EXPECT_GT(open, 0);
    EXPECT_LT(open, tapped) << "locked entries were tapped too";

    // A script's wait passes for every open entry, in view or scrolled out of it, and never for a
    // locked one.
    OpenMenu(AdMode::NoFill);
    OpenFreePlayPage();
    for (const float offset : {0.0f, max}) {
        list().SetOffset(offset);
        for (const auto& entry : L().freePlaySongs->Children()) {
            if (!entry->GetComponent<Button>()) continue;  // the header of My songs is no entry
            // A script names its target and does not aim at a point, so being scrolled out of view
            // makes no difference to it, while a lock does.
            EXPECT_EQ(Engine::Get().Clickable(entry->name), Playable(entry->name)) << entry->name << " at " << offset;
        }
    }
}


TEST_F(Menu, TheTitleMusicPlaysWhileTheMenuShowsAndLeavesByEveryWayIntoABattle) {
    progress::UnlockWeek(Saved(), 1);
    // Straight from the title, whose music plays on: not started again.
    scenes::CreateSurvivors();
    AudioManager::instance->Play(roster::kMenuMusic);
    OpenMenu(AdMode::NoFill);
    EXPECT_TRUE(MenuMusicPlaying());
    // The menu asks for its music when it opens, but finds it playing and leaves it alone; a
    // restart would raise the count to 2.
    EXPECT_EQ(Plays(std::string(roster::kMenuMusic)), 1) << "carried on from the title, not restarted";

    // One way of leaving the menu for a battle, with a name for it in the failure text.
    struct Way {
        const char* what;
        std::function<void()> start;
    };
    // The steps look up the controller when they run, so each acts on the menu opened just before
    // it and not on the one present when the table was made.
    const Way ways[] = {
        {"Play", [this] { Click(scenes::kPlayButton); }},
        {"a week's Start", [this] { OpenStoryPage(); Click(scenes::kStartWeekButton); }},
        {"Enter on the story page", [this] { OpenStoryPage(); Key("submit"); }},
        {"a week played once for a video", [this] { L().TryOneTime(true); }},
        {"a week by number", [this] { L().Week(1); }},
        {"a free-play entry", [this] { OpenFreePlayPage(); Click("tutorial"); }},
        {"Enter on the free-play list", [this] { OpenFreePlayPage(); Key("submit"); }},
    };
    for (const Way& way : ways) {
        // The way before this one stopped the music, so opening the menu must also start it again,
        // which the next line relies on.
        OpenMenu(AdMode::NoFill);
        ASSERT_TRUE(MenuMusicPlaying()) << way.what << ": the menu shows with its music";
        way.start();
        EXPECT_TRUE(Shown(L().loadingPanel)) << way.what;
        EXPECT_FALSE(MenuMusicPlaying()) << way.what << ": no title music under the battle";
    }

    // Into a battle and back: the menu has its music again.
    OpenMenu(AdMode::NoFill);
    OpenStoryPage();
    Click(scenes::kStartWeekButton);
    ASSERT_TRUE(RunUntilLoaded([&] { return Scene() == "Prototype"; }));
    Frame();
    EXPECT_FALSE(MenuMusicPlaying()) << "silent during the battle";
    // Loaded directly rather than through OpenMenu, which would make the survivors and start the
    // SDK anew; coming back from a battle does neither.
    SceneManager::LoadScene(scenes::kMenuScene);
    Frame();
    EXPECT_TRUE(MenuMusicPlaying()) << "the menu after a battle";
}


TEST_F(Menu, TheCoinBoxEndsOnTheStoredBalanceWhateverCountsOverlap) {
    // A purchase and a reward whose counts overlap, in both orders.
    struct Case {
        const char* what;
        std::int32_t price;  // of week 1
        bool videoFirst;     // the video's coins come first, the purchase while they count up
    };
    const Case cases[] = {
        {"a video paid during a purchase's count-down", 3000, false},
        {"a cheap purchase during a video's count-up", 30, true},
    };
    for (const Case& c : cases) {
        // The store outlives the menu, so coins and week 1 are put back for each case; the first
        // one buys that week.
        Saved().SetInt(progress::kCoins, 3000);
        progress::UnlockWeek(Saved(), 0);
        Saved().SetString(progress::WeekKey(1), "");
        OpenMenu(AdMode::NoFill);
        L().weekCoinsWorth[1] = c.price;
        OpenStoryPage();
        Click(scenes::kNextWeekButton);
        auto buy = [&] { Click(scenes::kUnlockButton); };
        // Takes the reward as already earned and skips the video, so the moment of payment can be
        // placed exactly.
        auto video = [&] { L().GetCoinsByWatchAd(true); };
        if (c.videoFirst) video(); else buy();
        // Ten frames are too few for either count to finish, so the second change arrives in the
        // middle of the first.
        Frames(10);
        if (c.videoFirst) buy(); else video();
        // 3000 to begin with plus 1000 from the video, less the price: 1000 in the first case and
        // 3970 in the second.
        const std::string stored = std::to_string(4000 - c.price);
        ASSERT_EQ(std::to_string(Saved().GetInt(progress::kCoins)), stored) << c.what;
        // A count-down moves one coin a frame, so a price of 3000 needs about 3000 frames. The 100
        // more let the text settle.
        Frames(3100);
        EXPECT_EQ(L().coins->text, stored) << c.what;
    }
}

// Outside a battle, leaving the game pauses the menu's music and coming back resumes it where it
// was; the menu itself stays as it was and keeps its time running.
TEST_F(Menu, LeavingTheGamePausesTheMenusMusicAndComingBackResumesIt) {
    // This queues the event without running a frame, so it takes effect at the next Frame of the
    // test.
    auto focus = [](bool back) {
        InputEvent e;
        e.kind = back ? InputEvent::Kind::FocusGained : InputEvent::Kind::FocusLost;
        Engine::Get().PushEvent(e);
    };
    OpenMenu();
    AudioManager& audio = *AudioManager::instance;
    audio.Play(roster::kMenuMusic);  // as the title leaves it: it plays on into the menu
    // The source itself is kept so that its position can be compared before, during and after the
    // pause.
    AudioSource* music = nullptr;
    for (Sound& s : audio.sounds)
        if (s.name == roster::kMenuMusic) music = s.audioSource.Get();
    ASSERT_TRUE(music && music->IsPlaying());
    Frames(30);
    ASSERT_FALSE(Audio::Paused());
    focus(false);
    Frame();
    EXPECT_TRUE(Audio::Paused());
    // Game time must go on, since a pause made by stopping time would freeze the menu as well.
    EXPECT_EQ(Time::timeScale, 1.0f) << "only the sound stops";
    const double at = music->Time();
    Frames(120);
    // The position must be exactly the same after two seconds' worth of frames; a source that was
    // merely silent would have moved on.
    EXPECT_EQ(music->Time(), at);
    focus(true);
    Frame();
    EXPECT_FALSE(Audio::Paused());
    Frames(30);
    // Past the old position shows that the music moves again. A restart from the beginning would,
    // after the same 30 frames as before the pause, not be ahead of it.
    EXPECT_GT(music->Time(), at);
    EXPECT_TRUE(music->IsPlaying());
}

}  // namespace
}  // namespace bd::test
