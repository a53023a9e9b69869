#include "scenes/battle_dialogue.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dialogue/dialogue_manager.h"
#include "dialogue/dialogue_tables.h"
#include "hud/ui_manager.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/resources.h"
#include "platform/input.h"
#include "platform/widgets.h"
#include "scenes/scene_kit.h"

namespace bd::scenes {

using layout::FullScreen;
using layout::Widget;

namespace {

constexpr int kPortraits = 19;
// The box each dialogue week shows: the scene's own (week 6), then the HUD's two (weeks 7, 8),
// which the dialogue's manager puts on the box when its week starts.
constexpr const char* kSceneBox = "dialogue-box-castle";
constexpr const char* kWeekBoxes[] = {"dialogue-box-opera", "dialogue-box-space"};

// The lines of one song, one per line of its file; none (logged) when the file is missing.
std::vector<std::string> LinesOf(int week, int song) {
    const std::string path = "dialogue/week" + std::to_string(week) + "/song" + std::to_string(song);
    std::vector<std::string> lines;
    auto text = Resources::LoadText(path);
    if (!text) {
        Log::Error("dialogue: no lines at " + path);
        return lines;
    }
    size_t start = 0;
    while (start < text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        std::string line = text->substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace

void AddBattleDialogue(GameObject& canvas, UiManager& ui, GameObject& startPanel) {
    startPanel.SetActive(false);  // the dialogue's manager shows it

    GameObject& root = FullScreen(kDialogueRoot, &canvas);

    // A tap anywhere goes on; so do Enter and Space.
    GameObject& next = FullScreen(kContinueButton, &root);
    auto& nextImage = next.AddComponent<Image>();
    nextImage.color = Color{0, 0, 0, 0.25f};  // dims the stage a little behind the box
    auto& nextButton = next.AddComponent<Button>();
    nextButton.actions = {"submit"};
    nextButton.pressedColor = Color::White();

    // Portraits stand above the box: the player's own (0) on the right, the speakers on the left.
    for (int i = 0; i < kPortraits; ++i) {
        const std::string name = "Portrait-" + std::to_string(i);
        const float x = i == 0 ? 1010.0f : 270.0f;
        GameObject& p = Widget(name, &root, {0, 0}, {x, 430}, {300, 300}, false);
        auto& image = p.AddComponent<Image>();
        image.sprite = "portrait-" + std::to_string(i);
        image.placeholder = Color::Hex(i == 0 ? 0x33b6ff : 0xc24b99);
        image.preserveAspect = true;
        image.raycastTarget = false;
        ui.portraits.emplace_back(&p);
    }

    GameObject& box = Widget(kDialogueBox, &root, {0.5f, 0}, {0, 160}, {1100, 260});
    auto& boxImage = box.AddComponent<Image>();
    boxImage.sprite = kSceneBox;
    boxImage.placeholder = Color::Hex(0x2a2050);
    boxImage.raycastTarget = false;
    GameObject& textObject = Widget(kDialogueText, &box, {0.5f, 0.5f}, {0, 10}, {980, 180});
    auto& text = textObject.AddComponent<Text>();
    text.fontSize = 34;
    text.align = Text::Align::Left;
    text.color = Color::Hex(0xf6eedc);
    text.richText = false;  // lines are typed a character at a time: no half-typed tags
    text.raycastTarget = false;
    GameObject& hint = Widget("ContinueHint", &box, {1, 0}, {-190, 50}, {220, 30});
    auto& hintText = hint.AddComponent<Text>();
    hintText.text = TouchScreen() ? "tap to go on" : "tap or Enter";
    hintText.fontSize = 20;
    hintText.align = Text::Align::Right;
    hintText.color = Color{0.6f, 0.6f, 0.6f, 1};
    hintText.raycastTarget = false;

    // Skip: the whole dialogue at once, top right under the banner; drawn over the continue button,
    // so a tap on it is not also a tap for the next line.
    GameObject& skip = Widget(kDialogueSkipButton, &root, {1, 1}, {-140, -120}, {200, 96});
    layout::Picture(skip, "button-primary", 0x3ee08f);
    layout::Label(skip, "Skip", 34, 0xfff6e8);  // as the start button's caption
    auto& skipButton = skip.AddComponent<Button>();
    skipButton.actions = {"pause"};

    ui.dialogueText = &text;
    // Box 0 is week 7's light card (black text), box 1 week 8's dark one.
    ui.dialogueSprites = {kWeekBoxes[0], kWeekBoxes[1]};

    auto& manager = root.AddComponent<DialogueManager>();
    manager.startPanel = &startPanel;
    manager.dialogueSprite = &boxImage;
    manager.tobrilDialogue0 = LinesOf(6, 0);
    manager.tobrilDialogue1 = LinesOf(6, 1);
    manager.tobrilDialogue2 = LinesOf(6, 2);
    manager.tobrilDialogue3 = LinesOf(6, 3);
    manager.zimraDialogue0 = LinesOf(7, 0);
    manager.zimraDialogue1 = LinesOf(7, 1);
    manager.zimraDialogue2 = LinesOf(7, 2);
    manager.veskDialogue0 = LinesOf(8, 0);
    manager.veskDialogue1 = LinesOf(8, 1);
    manager.veskDialogue2 = LinesOf(8, 2);
    manager.veskDialogue3 = LinesOf(8, 3);
    nextButton.onClick.push_back([m = Ref<DialogueManager>(&manager)] {
        if (m) m->DisplayNextSentence();
    });
    skipButton.onClick.push_back([m = Ref<DialogueManager>(&manager)] {
        if (m) m->Skip();
    });
}

std::vector<std::string> DialoguePictures(int week, int song) {
    std::vector<std::string> pictures;
    if (!DialogueManager::IsDialogueWeek(week)) return pictures;
    pictures.emplace_back(week == 7 ? kWeekBoxes[0] : week == 8 ? kWeekBoxes[1] : kSceneBox);
    if (const dialogue::Row* row = dialogue::FindRow(week, song))
        for (int portrait : row->portraits) {
            std::string name = "portrait-" + std::to_string(portrait);
            if (std::find(pictures.begin(), pictures.end(), name) == pictures.end()) pictures.push_back(std::move(name));
        }
    return pictures;
}

}  // namespace bd::scenes
