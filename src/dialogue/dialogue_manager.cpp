/*
 * Plays the dialogue before a story song: lines typed out a character per frame, each with its
 * portrait, then a hand-over to the start panel. Awake decides whether there is a dialogue at all.
 * Start dresses the box and readies the week's switch lists, then SetDialogue fills them and shows
 * the first line. From there DisplayNextSentence moves the shared index on with each call until
 * the lines run out, and EndDialogue closes the box. Skip takes that same exit early.
 */
#include "dialogue/dialogue_manager.h"

#include "audio/audio_manager.h"
#include "data/game_data.h"
#include "dialogue/dialogue_tables.h"
#include "hud/ui_manager.h"
#include "platform/log.h"

namespace bd {

namespace {

// The HUD's portrait at `index`, or nothing (logged) when the scene has no such portrait.
Ref<GameObject> Portrait(int index) {
    // An empty reference is a normal answer here, so callers test the result before using it.
    UiManager* ui = UiManager::instance.Get();
    if (!ui || index < 0 || static_cast<size_t>(index) >= ui->portraits.size()) {
        Log::Error("dialogue: there is no portrait " + std::to_string(index));
        return {};
    }
    return ui->portraits[static_cast<size_t>(index)];
}

}  // namespace

bool DialogueManager::IsDialogueWeek(int weekID) {
    // Week 8's lines and portraits exist too, so its songs open with their dialogue like 6 and 7.
    return weekID == 6 || weekID == 7 || weekID == 8;
}

void DialogueManager::Awake() {
    // Anything but a story battle is played as free play, so it has no dialogue either.
    const bool story = GameData::gameMode == kStoryMode;
    if (story && IsDialogueWeek(GameData::weekID)) return;
    // Leaves the same state as EndDialogue does: this object off and the start panel on.
    Owner()->SetActive(false);
    if (startPanel) startPanel->SetActive(true);
}

// The week's lists must be cleared and flagged before SetDialogue runs. Until the flag is set
// SwitchList returns nullptr, and the lines would then be shown without any change of portrait.
void DialogueManager::Start() {
    const int week = GameData::weekID;
    Log::Info(std::to_string(week) + "Weeek ID");
    UiManager* ui = UiManager::instance.Get();
    if (week == 6) {
        // The box keeps the scene's picture and the text its colour.
        tobrilSwitchList0.clear();
        tobrilSwitchList1.clear();
        tobrilSwitchList2.clear();
        tobrilSwitchList3.clear();
        listsMade_[6] = true;
    } else if (week == 7) {
        // The HUD, its sprites and its text are each optional, so a scene without one of them
        // keeps its own look and the dialogue still runs.
        if (dialogueSprite && ui && !ui->dialogueSprites.empty()) dialogueSprite->sprite = ui->dialogueSprites[0];
        if (ui && ui->dialogueText) ui->dialogueText->color = Color{0, 0, 0, 1};
        zimraSwitchList0.clear();
        zimraSwitchList1.clear();
        zimraSwitchList2.clear();
        listsMade_[7] = true;
    } else if (week == 8) {
        if (dialogueSprite && ui && ui->dialogueSprites.size() > 1) dialogueSprite->sprite = ui->dialogueSprites[1];
        veskSwitchList0.clear();
        veskSwitchList1.clear();
        veskSwitchList2.clear();
        veskSwitchList3.clear();
        listsMade_[8] = true;
    }
    SetDialogue();
}

// Finds the line list of a song through a table by week and song. Cells not filled in, such as
// week 7 song 3, stay null.
std::vector<std::string>* DialogueManager::Lines(int weekID, int songID) {
    std::vector<std::string>* lists[9][4] = {};
    lists[6][0] = &tobrilDialogue0;
    lists[6][1] = &tobrilDialogue1;
    lists[6][2] = &tobrilDialogue2;
    lists[6][3] = &tobrilDialogue3;
    lists[7][0] = &zimraDialogue0;
    lists[7][1] = &zimraDialogue1;
    lists[7][2] = &zimraDialogue2;
    lists[8][0] = &veskDialogue0;
    lists[8][1] = &veskDialogue1;
    lists[8][2] = &veskDialogue2;
    lists[8][3] = &veskDialogue3;
    // This check also guards the indexing below: the dialogue table may only hold rows for weeks 0
    // to 8 and songs 0 to 3, the bounds of the array.
    if (!dialogue::FindRow(weekID, songID)) return nullptr;
    return lists[weekID][songID];
}

std::map<int, int>* DialogueManager::SwitchList(int weekID, int songID) {
    std::map<int, int>* lists[9][4] = {};
    lists[6][0] = &tobrilSwitchList0;
    lists[6][1] = &tobrilSwitchList1;
    lists[6][2] = &tobrilSwitchList2;
    lists[6][3] = &tobrilSwitchList3;
    lists[7][0] = &zimraSwitchList0;
    lists[7][1] = &zimraSwitchList1;
    lists[7][2] = &zimraSwitchList2;
    lists[8][0] = &veskSwitchList0;
    lists[8][1] = &veskSwitchList1;
    lists[8][2] = &veskSwitchList2;
    lists[8][3] = &veskSwitchList3;
    // The row is looked up first, so listsMade_ is not indexed with a week that has no dialogue.
    if (!dialogue::FindRow(weekID, songID) || !listsMade_[weekID]) return nullptr;
    return lists[weekID][songID];
}

void DialogueManager::SetDialogue() {
    const int week = GameData::weekID, song = GameData::songID;
    Log::Info("Setting up dialogue");
    Log::Info("Song id: " + std::to_string(song));
    if (week == 8 && song == 1) Log::Info("Dialogue 1 init");
    const dialogue::Row* row = dialogue::FindRow(week, song);
    std::vector<std::string>* lines = Lines(week, song);
    if (!row || !lines) {
        // No lines for this song: the dialogue ends at once, as after a last line, and the start
        // panel leads on to the battle.
        Log::Info("dialogue: week " + std::to_string(week) + " song " + std::to_string(song) +
                  " has no dialogue");
        currDialogue.clear();
    } else {
        currDialogue = *lines;
        if (!row->portraits.empty()) currPortrait = Portrait(row->portraits[0]);
        // Keys are line numbers and values are portrait numbers: portraits 2, 0, 2 become 0 to 2,
        // 1 to 0 and 2 to 2.
        if (std::map<int, int>* switches = SwitchList(week, song))
            for (size_t i = 0; i < row->portraits.size(); ++i) (*switches)[static_cast<int>(i)] = row->portraits[i];
    }
    DisplayNextSentence();
}

// Shows the line at index and steps past it, or ends the dialogue when none is left. The end test
// comes first, so an empty list is never indexed.
void DialogueManager::DisplayNextSentence() {
    if (index >= static_cast<std::int32_t>(currDialogue.size())) {
        EndDialogue();
        return;
    }
    if (std::map<int, int>* switches = SwitchList(GameData::weekID, GameData::songID)) {
        // The old portrait goes off before the lookup. If the line has no entry, currPortrait is
        // unchanged and the same one is switched back on below.
        if (currPortrait) currPortrait->SetActive(false);
        const auto it = switches->find(index);
        if (it != switches->end()) {
            currPortrait = Portrait(it->second);
        } else {
            Log::Error("dialogue: line " + std::to_string(index) + " has no portrait; the last one stays");
        }
        if (currPortrait) currPortrait->SetActive(true);
    }
    // A line still being typed stops where it is.
    StopAllRoutines();
    // The routine gets its line before index moves on, so while a line is being typed index
    // already names the next one.
    StartRoutine(TypeSentence(currDialogue[static_cast<size_t>(index)]));
    ++index;
}

void DialogueManager::EndDialogue() {
    // Cleared by hand because a stopped routine does not reach its own last statement, and typing_
    // would stay true.
    typing_ = false;
    StopAllRoutines();
    Owner()->SetActive(false);
    if (startPanel) startPanel->SetActive(true);
}

void DialogueManager::Skip() {
    Log::Info("dialogue: skipped at line " + std::to_string(index));
    EndDialogue();
}

// The sentence is taken by value so that the coroutine owns its text across frames, whatever
// happens to currDialogue meanwhile.
Routine DialogueManager::TypeSentence(std::string sentence) {
    typing_ = true;
    UiManager* ui = UiManager::instance.Get();
    Ref<Text> text = ui ? ui->dialogueText : Ref<Text>();
    if (text) text->text.clear();
    // Each pass plays the sound, adds one char and waits a frame, so a line of 40 chars takes 40
    // frames and its speed follows the frame rate.
    for (char c : sentence) {
        PlaySound("Pixel-Text");
        if (text) text->text += c;
        co_await NextFrame{};
    }
    typing_ = false;
}

}  // namespace bd
