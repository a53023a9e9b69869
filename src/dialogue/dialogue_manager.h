#pragma once
// The dialogue before the songs of the dialogue weeks: lines typed one character a frame into the
// battle's dialogue box, a speaker portrait that changes from line to line, and a tap (the
// continue button) for the next line. After the last line the dialogue hides and the battle's
// start panel shows. Its text widget, portraits and box pictures belong to the HUD controller
// (UiManager); the lines and the portrait tables are the manager's.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/widgets.h"

namespace bd {

class DialogueManager : public Behaviour {
public:
    // The lines of each song (scene data), one list per song of weeks 6, 7 and 8.
    std::vector<std::string> tobrilDialogue0, tobrilDialogue1, tobrilDialogue2, tobrilDialogue3;
    std::vector<std::string> zimraDialogue0, zimraDialogue1, zimraDialogue2;
    std::vector<std::string> veskDialogue0, veskDialogue1, veskDialogue2, veskDialogue3;

    // Switch lists: line index -> portrait index into UiManager::portraits. Made on the first frame
    // of their week and filled by SetDialogue from the portrait tables (dialogue_tables.h).
    std::map<int, int> tobrilSwitchList0, tobrilSwitchList1, tobrilSwitchList2, tobrilSwitchList3;
    std::map<int, int> zimraSwitchList0, zimraSwitchList1, zimraSwitchList2;
    std::map<int, int> veskSwitchList0, veskSwitchList1, veskSwitchList2, veskSwitchList3;

    Ref<GameObject> startPanel;  // the battle's start panel, shown when the dialogue is over
    Ref<Image> dialogueSprite;   // the dialogue box's picture

    // The weeks whose story songs open with the dialogue.
    static bool IsDialogueWeek(int weekID);

    // The gate: outside a dialogue week's story battle the dialogue hides and the start panel shows.
    void Awake() override;
    void Start() override;

    // Chooses this battle's lines and fills their switch list, then shows the first line.
    void SetDialogue();
    // Shows the next line (the continue button), or ends the dialogue after the last.
    void DisplayNextSentence();
    // Hides the dialogue and shows the start panel.
    void EndDialogue();
    // The player's way past the rest of the dialogue (the skip button): ends it at once.
    void Skip();

    // For autoplay and tests: a line is still being typed.
    bool Typing() const { return typing_; }
    int Index() const { return index; }

private:
    Routine TypeSentence(std::string sentence);
    // The switch list of (week, song) when that week's lists have been made, else nullptr.
    std::map<int, int>* SwitchList(int weekID, int songID);
    std::vector<std::string>* Lines(int weekID, int songID);

    Ref<GameObject> currPortrait;
    std::vector<std::string> currDialogue;
    std::int32_t index = 0;
    bool listsMade_[9] = {};  // per week: its switch lists were made on the first frame
    bool typing_ = false;
};

}  // namespace bd
