#pragma once
// The battle scene's dialogue, laid out as the scene's author would: a root over the stage with
// the dialogue manager and its lines (read from dialogue/week<N>/song<M>), a full-screen continue
// button (a tap anywhere, Enter or Space), a "Skip" button that ends the dialogue (also Escape),
// the box with its text, and the 19 portraits, hidden
// until the manager shows them. The HUD controller gets the text widget, the portraits and the
// two box pictures.
#include <string>
#include <vector>

namespace bd {
class GameObject;
class UiManager;
}

namespace bd::scenes {

// The scene's object names that scripts and tests reach by name.
inline constexpr const char* kDialogueRoot = "Dialogue";
inline constexpr const char* kContinueButton = "ContinueButton";
inline constexpr const char* kDialogueText = "DialogueText";
inline constexpr const char* kDialogueBox = "DialogueBox";
inline constexpr const char* kDialogueSkipButton = "DialogueSkipButton";

// Adds the dialogue under `canvas`; the start panel is hidden until the manager shows it.
void AddBattleDialogue(GameObject& canvas, UiManager& ui, GameObject& startPanel);

// The pictures the dialogue before a story song of a dialogue week shows: the week's box and the
// portraits of the song's lines (nothing for other weeks).
std::vector<std::string> DialoguePictures(int week, int song);

}  // namespace bd::scenes
