// Every picture name the game's code uses is in the art manifest: the battle scene is built
// headless, every registered template and the HUD's count-down images are instantiated, and each
// sprite, image, slider, animator frame and health-bar icon they name is looked up.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/arrow_controller.h"
#include "battle/game_manager.h"
#include "battle/icon_sprites_manager.h"
#include "data/game_data.h"
#include "data/roster.h"
#include "dialogue/dialogue_manager.h"
#include "hud/ui_manager.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/sdl/picture_loader.h"
#include "platform/widgets.h"
#include "platform/sdl/window_pictures.h"
#include "scenes/battle_dialogue.h"
#include "scenes/battle_preparation.h"
#include "scenes/battle_scene.h"

namespace bd {
namespace {

// Picture name -> where the code names it (the first few places).
using Uses = std::map<std::string, std::vector<std::string>>;

void Note(Uses& uses, const std::string& picture, const std::string& where) {
    if (picture.empty()) return;  // no picture: drawn as a flat box on purpose
    auto& places = uses[picture];
    if (places.size() < 3) places.push_back(where);
}

// Walks an object tree, hidden objects included (but not the subtree called `skip`).
void Collect(const GameObject& g, const std::string& path, Uses& uses, std::string_view skip = {}) {
    if (!skip.empty() && g.name == skip) return;
    const std::string here = path.empty() ? g.name : path + "/" + g.name;
    for (const auto& comp : g.Components()) {
        const Component* c = comp.get();
        if (const auto* sr = dynamic_cast<const SpriteRenderer*>(c)) Note(uses, sr->sprite, here + " sprite");
        if (const auto* img = dynamic_cast<const Image*>(c)) Note(uses, img->sprite, here + " image");
        if (const auto* s = dynamic_cast<const Slider*>(c)) {
            Note(uses, s->backgroundSprite, here + " slider background");
            Note(uses, s->fillSprite, here + " slider fill");
        }
        if (const auto* a = dynamic_cast<const Animator*>(c); a && a->controller) {
            for (const AnimState& st : a->controller->states)
                for (const std::string& f : st.frames)
                    Note(uses, f, here + " animator '" + a->controller->name + "' state '" + st.name + "'");
        }
        if (const auto* icons = dynamic_cast<const IconSpritesManager*>(c)) {
            Note(uses, icons->winingIcon, here + " winning icon");
            Note(uses, icons->losingIcon, here + " losing icon");
        }
    }
    for (const auto& child : g.Children()) Collect(*child, here, uses, skip);
}

class CodePictureNames : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Get().Reset();
        SceneManager::ClearRegistry();
        Engine::Get().SetBackend(&face_);
    }
    void TearDown() override {
        Engine::Get().Reset();
        SceneManager::ClearRegistry();
        Engine::Get().SetBackend(nullptr);
    }
    HeadlessBackend face_{60};
    Log::Capture log_;  // the battle may complain about content it cannot play: not this test's subject
};

TEST_F(CodePictureNames, EveryPictureTheBattleNamesIsInTheManifest) {
    std::vector<std::string> problems;
    const auto manifest = sdl::LoadPictureManifest(&problems);
    ASSERT_TRUE(manifest) << (problems.empty() ? "no manifest" : problems.front());

    scenes::RegisterBattleScene();
    SceneManager::LoadScene(scenes::kBattleScene);
    Engine::Get().Frame();
    ASSERT_EQ(SceneManager::ActiveSceneName(), scenes::kBattleScene);

    Uses uses;
    for (const auto& root : Engine::Get().Roots()) Collect(*root, "", uses);

    // Templates make their pictures only when instantiated: make one of each, out of the way.
    GameObject& holder = GameObject::Create("TemplateHolder", nullptr, false);
    const std::vector<std::string> templates = Templates::Names();
    ASSERT_FALSE(templates.empty()) << "the battle scene registered no templates";
    for (const std::string& name : templates)
        Collect(Instantiate(*Templates::Find(name), &holder), "template '" + name + "'", uses);
    ASSERT_TRUE(UiManager::instance) << "the battle scene has no HUD controller";
    for (const Template* t : {&UiManager::instance->readyImg, &UiManager::instance->setImg, &UiManager::instance->goImg})
        Collect(Instantiate(*t, &holder), "count-down template '" + t->name + "'", uses);

    // What the scan must have found for it to mean anything: each kind of source at least once.
    for (const char* expected : {"player-idle", "opponent-coach-sing-left", "icon-player-win", "stage-castle",
                                 "fixed-arrow-up-confirmed", "countdown-go", "health-bar-opponent", "button-pause"})
        EXPECT_TRUE(uses.count(expected)) << "the scan did not find " << expected << ": it misses a source of names";

    std::string missing;
    for (const auto& [picture, places] : uses) {
        if (manifest->Find(picture)) continue;
        missing += "\n  \"" + picture + "\", named by:";
        for (const std::string& p : places) missing += "\n      " + p;
    }
    EXPECT_TRUE(missing.empty()) << "pictures the code names but the manifest lacks:" << missing;
    RecordProperty("pictures_named", static_cast<int>(uses.size()));
}


// The battle lists the pictures it can show, and only those, so that a scene change rasterizes
// what the player will see: for each week's first and last story song and a free-play song, every
// picture the battle names (its tree and the templates it copies during play) and every portrait
// its dialogue shows from the first line to the last is in the list the load asked for.
TEST_F(CodePictureNames, EveryPictureABattleShowsIsInTheListItsLoadAsksFor) {
    struct Case {
        std::string mode;
        int week = 0, song = 0;
        std::string freePlaySong;
    };
    std::vector<std::string> problems;
    const auto manifest = sdl::LoadPictureManifest(&problems);
    ASSERT_TRUE(manifest) << (problems.empty() ? "no manifest" : problems.front());
    std::vector<Case> cases;
    const Roster& roster = Roster::Current();
    for (int w = 0; w <= 8; ++w) {
        auto week = roster.Playable(w);
        ASSERT_TRUE(week) << "week " << w << " cannot be played";
        const int last = static_cast<int>((*week)->songs.size()) - 1;
        cases.push_back({std::string(kStoryMode), w, 0, ""});
        if (last > 0) cases.push_back({std::string(kStoryMode), w, last, ""});
        if (w == 4) cases.push_back({std::string(kFreePlay), 0, 0, (*week)->songs.back()});
    }
    // The run state goes back as it was for the tests after this one.
    struct KeepRunState {
        std::string mode = GameData::gameMode, name = GameData::songName, difficulty = GameData::gameDiffucltie;
        int week = GameData::weekID, song = GameData::songID, stage = GameData::backgroundID, opponent = GameData::player2ID;
        ~KeepRunState() {
            GameData::gameMode = mode;
            GameData::songName = name;
            GameData::gameDiffucltie = difficulty;
            GameData::weekID = week;
            GameData::songID = song;
            GameData::backgroundID = stage;
            GameData::player2ID = opponent;
        }
    } keep;
    scenes::RegisterBattleScene();
    int dialogueWeeksSeen = 0;
    for (const Case& c : cases) {
        const std::string label = c.freePlaySong.empty()
                                      ? "story week " + std::to_string(c.week) + " song " + std::to_string(c.song)
                                      : "free play of " + c.freePlaySong;
        SCOPED_TRACE(label);
        GameData::gameMode = c.mode;
        GameData::weekID = c.week;
        GameData::songID = c.song;
        GameData::songName = c.freePlaySong;
        GameData::gameDiffucltie = "normal";
        GameData::backgroundID = 0;
        GameData::player2ID = 0;
        const std::vector<std::string> listed = scenes::BattlePictures();
        SceneManager::LoadScene(scenes::kBattleScene);
        for (int i = 0; i < 3; ++i) Engine::Get().Frame();  // the set-up places the week's characters
        ASSERT_EQ(SceneManager::ActiveSceneName(), scenes::kBattleScene);
        ASSERT_TRUE(GameManager::instance && ArrowController::instance && UiManager::instance);

        Uses uses;
        for (const auto& root : Engine::Get().Roots()) Collect(*root, "", uses, scenes::kDialogueRoot);
        GameObject& holder = GameObject::Create("TemplateHolder", nullptr, false);
        std::vector<const Template*> copied{&UiManager::instance->readyImg, &UiManager::instance->setImg,
                                            &UiManager::instance->goImg, &UiManager::instance->missImg};
        for (const Template& t : ArrowController::instance->arrows) copied.push_back(&t);
        for (const Template& t : GameManager::instance->compliments) copied.push_back(&t);
        for (const Template* t : copied) Collect(Instantiate(*t, &holder), "copied template '" + t->name + "'", uses);
        // The dialogue, when it shows: its box, and the portrait of each line as the player taps on.
        if (GameObject* dialogue = Engine::Get().Find(scenes::kDialogueRoot)) {
            ++dialogueWeeksSeen;
            GameObject* box = dialogue->FindChild(scenes::kDialogueBox);
            ASSERT_TRUE(box && box->GetComponent<Image>());
            Note(uses, box->GetComponent<Image>()->sprite, "dialogue box");
            Button* next = dialogue->FindChild(scenes::kContinueButton)->GetComponent<Button>();
            for (int line = 0; line < 200 && dialogue->ActiveInHierarchy(); ++line) {
                for (const auto& portrait : UiManager::instance->portraits)
                    if (portrait && portrait->ActiveInHierarchy())
                        Note(uses, portrait->GetComponent<Image>()->sprite, "dialogue line " + std::to_string(line));
                for (auto& click : next->onClick) click();
                Engine::Get().Frame();
            }
            EXPECT_FALSE(dialogue->ActiveInHierarchy()) << "the dialogue never ended";
        }
        EXPECT_TRUE(std::any_of(uses.begin(), uses.end(), [](const auto& u) { return u.first.starts_with("stage-"); }))
            << "the scan found no stage: the week's set-up did not run";
        std::string unlisted;
        for (const auto& [picture, places] : uses) {
            if (PictureListed(picture, listed)) continue;
            unlisted += "\n  \"" + picture + "\", named by " + places.front();
        }
        EXPECT_TRUE(unlisted.empty()) << "pictures the battle shows but does not list:" << unlisted;
        // Nothing from the menus, other weeks or other songs' dialogues rides along.
        for (const char* other : {"panel-consent", "panel-week", "button-previous", "menu-background", "logo"})
            EXPECT_FALSE(PictureListed(other, listed)) << other;
        const bool dialogue = c.freePlaySong.empty() && DialogueManager::IsDialogueWeek(c.week);
        size_t portraits = 0;
        for (const auto& e : manifest->pictures)
            if (e.name.starts_with("portrait-") && PictureListed(e.name, listed)) ++portraits;
        if (dialogue) {
            EXPECT_LT(portraits, 19u) << "every portrait listed, not the song's";
        } else {
            EXPECT_EQ(portraits, 0u);
        }
        if (c.week != 0 && c.freePlaySong.empty()) {
            EXPECT_FALSE(PictureListed("stage-practice-room", listed)) << "another week's stage";
        }
    }
    EXPECT_EQ(dialogueWeeksSeen, 6) << "weeks 6, 7 and 8 open their songs with a dialogue";
}

}  // namespace
}  // namespace bd
