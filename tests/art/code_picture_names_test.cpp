// Every picture name the game's code uses is in the art manifest: the battle scene is built
// headless, every registered template and the HUD's count-down images are instantiated, and each
// sprite, image, slider, animator frame and health-bar icon they name is looked up.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/icon_sprites_manager.h"
#include "hud/ui_manager.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/sdl/picture_loader.h"
#include "platform/widgets.h"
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

// Walks an object tree, hidden objects included.
void Collect(const GameObject& g, const std::string& path, Uses& uses) {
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
    for (const auto& child : g.Children()) Collect(*child, here, uses);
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

}  // namespace
}  // namespace bd
