/*
 * Checks that an object carrying GameData outlives scene changes while ordinary objects do not,
 * and that its values are static and shared by the whole process. The fixture drives the engine by
 * hand on a headless backend: each LoadScene is followed by one frame before its effect is
 * checked.
 */
#include <gtest/gtest.h>

#include "data/game_data.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace bd {
namespace {

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleLevel("off");
        Engine::Get().Reset();
        Engine::Get().SetBackend(&face);
    }
    // The engine is reset while the backend is still set, and then lets go of it, because face is
    // destroyed together with the fixture.
    void TearDown() override {
        SceneManager::ClearRegistry();
        Engine::Get().Reset();
        Engine::Get().SetBackend(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame();
    }
    HeadlessBackend face{60};
};

TEST_F(GameDataTest, ItsObjectSurvivesSceneChangesAndTheValuesAreProcessWide) {
    SceneManager::Register({"Menu", [] {
        GameObject::Create("GameData").AddComponent<GameData>();
        GameObject::Create("menu-only");
    }, {}});
    SceneManager::Register({"Battle", [] { GameObject::Create("battle-only"); }, {}});
    SceneManager::LoadScene("Menu");
    Frames(1);
    // A Ref turns false once its object is destroyed, so it can be tested after the scene change,
    // when a raw pointer might dangle.
    Ref<GameObject> carrier(Engine::Get().Find("GameData"));
    Ref<GameObject> menuOnly(Engine::Get().Find("menu-only"));
    ASSERT_TRUE(carrier && menuOnly);

    GameData::gameMode = std::string(kStoryMode);
    GameData::weekID = 3;
    GameData::sick += 2;
    SceneManager::LoadScene("Battle");
    Frames(1);
    EXPECT_TRUE(carrier) << "the object carrying GameData is kept";
    EXPECT_FALSE(menuOnly);
    EXPECT_EQ(GameData::gameMode, "StoryMode");
    EXPECT_EQ(GameData::weekID, 3);
    EXPECT_EQ(GameData::sick, 2);

    // A second carrier is harmless: both survive, and they share the one set of values.
    GameObject::Create("GameData2").AddComponent<GameData>();
    Frames(1);
    // Loading Menu again creates another "GameData" object beside the two kept ones, and weekID
    // must still be 3.
    SceneManager::LoadScene("Menu");
    Frames(1);
    EXPECT_TRUE(carrier);
    EXPECT_NE(Engine::Get().Find("GameData2"), nullptr);
    EXPECT_EQ(GameData::weekID, 3);
}

}  // namespace
}  // namespace bd
