// The dialogue before the songs of the dialogue weeks, in the real battle scene: which battles
// have it, the typing, the taps, the portraits of each line and the box's looks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "support/counting_audio.h"
#include "dialogue/dialogue_manager.h"
#include "dialogue/dialogue_tables.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "scenes/battle_dialogue.h"
#include "scenes/battle_scene.h"

namespace bd::test {
namespace {

// Checks the dialogue by loading a whole battle for a week and song and reading back what the
// scene shows. A case may first place its own lines in the test's resource folder; Story then sets
// the run state and loads the battle, whose first frame already types a character. From there,
// taps and frames drive the typing, and the helpers look up scene objects by name and read the
// typed text, the portraits and the panels. Typing progress is also measured by counting plays of
// the "Pixel-Text" sound, one per character. Lines must be written before Story, since loading
// starts the typing.
class Dialogue : public BattleTest {
protected:
    // The counting backend is set after the base set-up, so it is the one in place when a case
    // loads its battle. Every week gets five songs, which lets song indices 0 to 4 load, and all
    // five share one chart whose single note at 6 s leaves the dialogue well clear of it.
    void SetUp() override {
        BattleTest::SetUp();
        Engine::Get().SetBackend(&counting);
        TestContent::WriteSound("Pixel-Text", 0.05);
        TestContent::WriteSong("test-song", ChartJson({{6000, 0}}), 8);
        for (int week : {0, 5, 6, 7, 8}) {
            TestContent::WeekPlan plan;
            plan.weekID = week;
            plan.songs = {"test-song", "test-song", "test-song", "test-song", "test-song"};
            TestContent::WriteWeek(plan);
        }
    }
    void TearDown() override {
        // The shipped lines come back for the next case.
        for (const auto& [week, song] : written_) std::filesystem::remove(TestContent::Root() / LinesPath(week, song));
        BattleTest::TearDown();
    }
    static std::string LinesPath(int week, int song) {
        return "dialogue/week" + std::to_string(week) + "/song" + std::to_string(song) + ".txt";
    }
    // Replaces the shipped lines of one song for this case.
    void WriteLines(int week, int song, const std::string& text) {
        TestContent::Write(LinesPath(week, song), text);
        // Remembered so that TearDown can delete the file; left in place it would keep hiding the
        // shipped lines, because this folder is searched first.
        written_.push_back({week, song});
    }
    // The three run-state fields are static and outlive a battle, so each is set again before
    // every load. A case may call this repeatedly to get a fresh battle.
    void Story(int week, int song) {
        GameData::gameMode = std::string(kStoryMode);
        GameData::weekID = week;
        GameData::songID = song;
        LoadFromRunState();
    }
    GameObject* Root() { return Find(scenes::kDialogueRoot); }
    // Searches each root's tree in turn and gives null when no object has the name. Hidden objects
    // are found as well, so callers that care about visibility must check ActiveInHierarchy
    // themselves.
    static GameObject* Find(const char* name) {
        for (const auto& r : Engine::Get().Roots())
            if (GameObject* g = FindIn(*r, name)) return g;
        return nullptr;
    }
    // Depth first, the object itself before its children, so with duplicate names the first in
    // that order wins.
    static GameObject* FindIn(GameObject& g, const char* name) {
        if (g.name == name) return &g;
        for (size_t i = 0; i < g.ChildCount(); ++i)
            if (GameObject* found = FindIn(*g.Child(i), name)) return found;
        return nullptr;
    }
    bool StartPanelShown() {
        GameObject* panel = Find("StartPanel");
        return panel && panel->ActiveInHierarchy();
    }
    bool DialogueShown() { return Root() && Root()->ActiveInHierarchy(); }
    // Needs a loaded battle that has a dialogue root: the result of Root() is dereferenced without
    // a null check.
    DialogueManager& Manager() { return *Root()->GetComponent<DialogueManager>(); }
    std::string Typed() { return Ui().dialogueText->text; }
    // The portraits shown now, by index.
    std::vector<int> ShownPortraits() {
        std::vector<int> shown;
        // Slots may be null and are skipped, while the index pushed stays the slot's own, which is
        // what the dialogue table's portrait numbers are compared with.
        for (size_t i = 0; i < Ui().portraits.size(); ++i)
            if (Ui().portraits[i] && Ui().portraits[i]->ActiveInHierarchy()) shown.push_back(static_cast<int>(i));
        return shown;
    }
    // Goes through the named button and runs a frame, so the next line's first character is
    // already typed when this returns.
    void Tap() { Action(InputEvent::Kind::ClickNamed, scenes::kContinueButton); }
    void FinishLine() {
        // One character per frame makes 400 frames ample for these short lines. A failed ASSERT
        // leaves only this helper, not the calling test.
        ASSERT_TRUE(RunUntil([&] { return !Manager().Typing(); }, 400));
    }
    // A running total for the case, not for one line or battle; compare differences when a case
    // has typed something before.
    int PixelTexts() { return counting.audio.plays["Pixel-Text"]; }

    CountingFace counting;
    std::vector<std::pair<int, int>> written_;
};

TEST_F(Dialogue, OnlyStoryBattlesOfTheDialogueWeeksHaveItOtherwiseTheStartPanelShowsFromTheFirstFrame) {
    struct Case {
        const char* mode;
        int week;
        bool dialogue;
    };
    // Week 8 is a dialogue week too: its lines, portraits and box exist.
    const Case cases[] = {{"FreePlay", 6, false},  {"StoryMode", 0, false}, {"StoryMode", 5, false},
                          {"StoryMode", 6, true},   {"StoryMode", 7, true},  {"StoryMode", 8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " week " + std::to_string(c.week));
        // The capture would otherwise still hold the previous battle's "Weeek ID" and spoil the
        // check for a week without dialogue.
        log.Clear();
        GameData::gameMode = c.mode;
        GameData::weekID = c.week;
        GameData::songID = 0;
        GameData::songName = "tutorial";
        LoadFromRunState();
        EXPECT_EQ(StartPanelShown(), !c.dialogue);
        EXPECT_EQ(DialogueShown(), c.dialogue);
        EXPECT_EQ(log.Contains("Weeek ID"), c.dialogue);
        if (c.dialogue) {
            EXPECT_TRUE(log.Contains(std::to_string(c.week) + "Weeek ID"));
            EXPECT_FALSE(Typed().empty()) << "the first line is being typed on the first frame";
        } else {
            EXPECT_EQ(ShownPortraits(), std::vector<int>{});
        }
    }
}

TEST_F(Dialogue, EachCharacterIsTypedOnItsOwnFrameWithOnePixelTextAndTheLineStaysUntilATap) {
    const std::string line(40, 'a');
    WriteLines(6, 0, line + "\nsecond line\n");
    Story(6, 0);
    // The first frame typed the first character.
    std::vector<int> perFrame{PixelTexts()};
    std::vector<size_t> lengths{Typed().size()};
    for (int i = 0; i < 45; ++i) {
        const int before = PixelTexts();
        Frame();
        perFrame.push_back(PixelTexts() - before);
        lengths.push_back(Typed().size());
    }
    for (size_t f = 0; f < perFrame.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        EXPECT_EQ(perFrame[f], f < 40 ? 1 : 0);
        EXPECT_EQ(lengths[f], std::min<size_t>(f + 1, 40));
    }
    EXPECT_EQ(PixelTexts(), 40);
    EXPECT_EQ(Typed(), line);
    EXPECT_FALSE(StartPanelShown());
    Tap();
    EXPECT_EQ(Typed(), "s");
}

TEST_F(Dialogue, ATapWhileTypingStartsTheNextLineAndTheRestOfTheInterruptedOneIsNeverShown) {
    WriteLines(6, 0, "The first line is long enough to be cut.\nNext.\nLast one.\n");
    Story(6, 0);
    Frames(4);
    const std::string cut = Typed();
    // Five characters: one from the loading frame and four from Frames(4).
    EXPECT_EQ(cut, "The f");
    Tap();
    std::vector<std::string> seen{Typed()};
    // The cut line has 40 characters, 35 of them untyped, so 60 frames would reveal any typing of
    // it that went on after the tap.
    for (int i = 0; i < 60; ++i) {
        Frame();
        seen.push_back(Typed());
    }
    EXPECT_EQ(seen.front(), "N");
    EXPECT_EQ(seen.back(), "Next.");
    // rfind at position 0 is a prefix test: "Nex" passes, while a leftover such as "The fi" does
    // not.
    for (const std::string& t : seen) EXPECT_EQ(std::string("Next.").rfind(t, 0), 0u) << t;
    // Enter (or Space) is a tap too; after the last line the start panel shows.
    Action(InputEvent::Kind::ActionDown, "submit");
    Action(InputEvent::Kind::ActionUp, "submit");
    FinishLine();
    EXPECT_EQ(Typed(), "Last one.");
    Action(InputEvent::Kind::ActionDown, "submit");
    Action(InputEvent::Kind::ActionUp, "submit");
    EXPECT_FALSE(DialogueShown());
    EXPECT_TRUE(StartPanelShown());
    EXPECT_FALSE(Gm().gameStarted) << "the tap that ends the dialogue does not also start the battle";
    ClickStart();
    EXPECT_TRUE(Gm().gameStarted);
}

TEST_F(Dialogue, SkipEndsTheWholeDialogueAtOnceByTapOrEscapeWhileATapElsewhereGoesLineByLine) {
    WriteLines(6, 0, "The first line is long enough to be cut.\nNext.\nLast one.\n");
    enum class Way { TapOnSkip, ScriptClick, Escape };
    for (const Way way : {Way::TapOnSkip, Way::ScriptClick, Way::Escape}) {
        SCOPED_TRACE(static_cast<int>(way));
        // Each way needs a newly loaded battle, because the previous pass ended its dialogue and
        // started the game. The lines file written above serves all three.
        Story(6, 0);
        Frames(3);
        // A tap beside the skip button is still the next line.
        const GameObject* skip = Find(scenes::kDialogueSkipButton);
        ASSERT_TRUE(skip && skip->ActiveInHierarchy());
        const Rect box = WidgetRect(*skip);
        // Down and up are queued together and handled by the single Frame below, so exactly one
        // character of the next line is typed.
        for (auto kind : {InputEvent::Kind::PointerDown, InputEvent::Kind::PointerUp}) {
            InputEvent e;
            e.kind = kind;
            e.position = {box.x - 40, box.y + box.h / 2};
            Engine::Get().PushEvent(e);
        }
        Frame();
        ASSERT_EQ(Typed(), "N");
        // The index is already one past the line being typed: the second line, at position 1,
        // gives 2.
        ASSERT_EQ(Manager().Index(), 2);

        // Baseline for the checks after the skip. It is taken per pass because the count runs on
        // across the three battles.
        int typed = PixelTexts();
        switch (way) {
            case Way::TapOnSkip:
                for (auto kind : {InputEvent::Kind::PointerDown, InputEvent::Kind::PointerUp}) {
                    InputEvent e;
                    e.kind = kind;
                    e.position = box.Center();
                    Engine::Get().PushEvent(e);
                }
                Frame();
                break;
            case Way::ScriptClick: Action(InputEvent::Kind::ClickNamed, scenes::kDialogueSkipButton); break;
            case Way::Escape:
                // The dialogue is still up during this frame and types another character, so the
                // baseline has to be taken again before the release.
                Action(InputEvent::Kind::ActionDown, "pause");
                typed = PixelTexts();  // the key clicks as it comes up, a frame later
                Action(InputEvent::Kind::ActionUp, "pause");
                break;
        }
        EXPECT_FALSE(DialogueShown());
        EXPECT_TRUE(StartPanelShown());
        EXPECT_EQ(ShownPortraits(), std::vector<int>{});
        EXPECT_EQ(PixelTexts(), typed) << "nothing more is typed";
        // Only four characters of "Next." were left, so 30 frames are enough to expose typing that
        // survived the skip.
        Frames(30);
        EXPECT_EQ(PixelTexts(), typed);
        EXPECT_FALSE(Gm().gameStarted) << "the battle starts from its start panel, as after the last line";
        ClickStart();
        EXPECT_TRUE(Gm().gameStarted);
    }
}

TEST_F(Dialogue, EmptyLinesOrASongWithoutARowEndAtOnceWithNoPortraitShown) {
    WriteLines(6, 0, "");
    Story(6, 0);
    EXPECT_TRUE(StartPanelShown());
    EXPECT_FALSE(DialogueShown());
    EXPECT_EQ(ShownPortraits(), std::vector<int>{});
    // The log line shows that the dialogue did begin for this week and ended for want of lines,
    // rather than being passed over as in week 5.
    EXPECT_TRUE(log.Contains("6Weeek ID"));

    Story(6, 4);  // the week's fifth song has no dialogue
    EXPECT_TRUE(StartPanelShown());
    EXPECT_FALSE(DialogueShown());
    EXPECT_EQ(ShownPortraits(), std::vector<int>{});
    ClickStart();
    EXPECT_TRUE(Gm().gameStarted);
}

TEST_F(Dialogue, EveryLineOfEveryShippedSongShowsTheOnePortraitItsTableGives) {
    for (const dialogue::Row& row : dialogue::Rows()) {
        SCOPED_TRACE("week " + std::to_string(row.weekID) + " song " + std::to_string(row.songID));
        log.Clear();
        Story(row.weekID, row.songID);
        // Uses the shipped lines, so each song needs as many lines as its row has portraits: the
        // dialogue must still show before the last tap and be gone after it. Tapping mid-typing
        // keeps the loop to one frame per line.
        for (size_t i = 0; i < row.portraits.size(); ++i) {
            ASSERT_TRUE(DialogueShown()) << "line " << i << " is there";
            EXPECT_EQ(ShownPortraits(), std::vector<int>{row.portraits[i]}) << "line " << i;
            Tap();
        }
        EXPECT_EQ(ShownPortraits(), std::vector<int>{}) << "the dialogue hides with its last portrait";
        EXPECT_TRUE(StartPanelShown());
        EXPECT_EQ(log.Contains("Dialogue 1 init"), row.weekID == 8 && row.songID == 1);
    }
}

TEST_F(Dialogue, WeekSevenTypesBlackOnBoxZeroWeekEightUsesBoxOneAndWeekSixKeepsTheScenesLooks) {
    struct Case {
        int week;
        const char* box;
        bool black;
    };
    for (const Case& c : {Case{6, "dialogue-box-castle", false}, Case{7, "dialogue-box-opera", true},
                          Case{8, "dialogue-box-space", false}}) {
        SCOPED_TRACE("week " + std::to_string(c.week));
        Story(c.week, 0);
        const Image* box = Find(scenes::kDialogueBox)->GetComponent<Image>();
        EXPECT_EQ(box->sprite, c.box);
        const Color colour = Ui().dialogueText->color;
        if (c.black) {
            EXPECT_EQ(colour, (Color{0, 0, 0, 1}));
        } else {
            // The channels sum to 3 for white and 0 for black, so a sum above 2 accepts light text
            // without fixing its exact colour.
            EXPECT_GT(colour.r + colour.g + colour.b, 2.0f) << "the scene's light text";
        }
    }
}

TEST_F(Dialogue, AutoplayReadsEachLineToItsEndAndTheBattleThenStarts) {
    useAutoplay = true;
    const std::vector<std::string> lines{"One.", "Two, a little longer.", "Three."};
    WriteLines(7, 1, lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");
    Story(7, 1);
    // The limit has to cover 31 frames of typing as well as autoplay's waits before its taps.
    ASSERT_TRUE(RunUntil([&] { return StartPanelShown(); }, 400));
    // Each line was typed to its end before the tap.
    EXPECT_EQ(PixelTexts(), static_cast<int>(lines[0].size() + lines[1].size() + lines[2].size()));
    StartAndWaitForMusic();
}

}  // namespace
}  // namespace bd::test
