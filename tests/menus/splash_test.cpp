// The title scene: the music and week 0 on every start, the three ways to press start, and the
// loading of the menu behind whole percentages.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "audio/audio_manager.h"
#include "platform/audio.h"
#include "data/progress_keys.h"
#include "menus/splash.h"
#include "platform/animator.h"
#include "platform/scene.h"
#include "scenes/splash_scene.h"
#include "scenes/survivors.h"
#include "startup_fixture.h"

namespace bd::test {
namespace {

class Title : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        menuBuilt = 0;
        scenes::RegisterSplashScene();
        // A stand-in menu whose load takes seven steps, each held until the test releases it, so
        // the progress passes known fractions (0.9 x 1/7 = 0.1286: "Loading 12%").
        released = 0;
        SceneManager::Register({"MainMenu", [] { ++menuBuilt; GameObject::Create("MenuStandIn"); },
                                [] {
                                    std::vector<std::function<void()>> steps;
                                    for (int k = 1; k <= 7; ++k)
                                        steps.push_back([k] {
                                            while (released.load() < k) std::this_thread::yield();
                                        });
                                    return steps;
                                }});
    }
    void TearDown() override {
        released = 1000;  // a load a failed case left waiting can end
        SceneManager::ClearRegistry();
        StartupTest::TearDown();
    }
    // A new run that begins at the title (the consent screen is another test's).
    void OpenTitle() {
        released = 1000;
        NewRun();
        released = 0;
        scenes::CreateSurvivors();
        SceneManager::LoadScene(scenes::kSplashScene);
        Frame();
    }
    Text& LoadingText() { return *Find(scenes::kTitleLoadingText)->GetComponent<Text>(); }
    // Releases the load's steps one at a time and runs frames until the text shows each step's
    // progress, then until the menu has replaced the title; returns every loading text shown.
    std::vector<std::string> RunUntilMenu() {
        std::vector<std::string> texts;
        auto note = [&] {
            pausedWhileLoading |= Audio::Paused();
            if (Find(scenes::kTitleLoadingText) && (texts.empty() || texts.back() != LoadingText().text))
                texts.push_back(LoadingText().text);
        };
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The load begins (nothing released yet) ...
        while ((texts.empty() || texts.back() != "Loading 0%") && std::chrono::steady_clock::now() < until) {
            Frame();
            note();
        }
        // ... and moves on one released step at a time.
        for (int k = 1; k <= 7; ++k) {
            released = k;
            const size_t before = texts.size();
            while (texts.size() == before && Scene() != "MainMenu" && std::chrono::steady_clock::now() < until) {
                Frame();
                note();
                std::this_thread::yield();
            }
        }
        while (Scene() != "MainMenu" && std::chrono::steady_clock::now() < until) {
            Frame();
            note();
            std::this_thread::yield();
        }
        return texts;
    }
    static inline int menuBuilt = 0;
    bool pausedWhileLoading = false;
    static inline std::atomic<int> released{0};
};

TEST_F(Title, EveryStartPlaysTheTitleMusicAndOpensWeekZeroAlsoAfterTheStoreWasEmptied) {
    for (const char* before : {"", "", "locked"}) {
        SCOPED_TRACE(std::string("week0 before: \"") + before + "\"");
        Saved().SetString(progress::WeekKey(0), before);
        OpenTitle();
        EXPECT_EQ(Saved().GetString(progress::WeekKey(0)), "unlocked");
        EXPECT_EQ(Plays("Splash-Intro"), 1);
        EXPECT_FALSE(Shown(scenes::kTitleLoadingText));
        EXPECT_EQ(Find(scenes::kPressToStart)->GetComponent<Animator>()->CurrentState(), "idle");
    }
}

TEST_F(Title, TheButtonEnterOrATapAnywhereLoadsTheMenuWithWholePercentagesAndTheMusicPlaysOn) {
    enum class How { Button, Enter, Tap };
    for (How how : {How::Button, How::Enter, How::Tap}) {
        SCOPED_TRACE(static_cast<int>(how));
        OpenTitle();
        Frames(10);
        EXPECT_EQ(Scene(), scenes::kSplashScene) << "the title waits for the player";
        InputEvent e;
        if (how == How::Button) {
            e.kind = InputEvent::Kind::ClickNamed;
            e.name = scenes::kTitleStartButton;
        } else if (how == How::Enter) {
            e.kind = InputEvent::Kind::ActionDown;
            e.name = "submit";
        } else {
            e.kind = InputEvent::Kind::PointerDown;
            e.position = {1100, 650};  // the top right, far from any picture
        }
        Engine::Get().PushEvent(e);
        if (how != How::Button) {
            e.kind = how == How::Enter ? InputEvent::Kind::ActionUp : InputEvent::Kind::PointerUp;
            Engine::Get().PushEvent(e);
        }
        Frame();
        EXPECT_EQ(Plays("Confirm-Menu"), 1);
        EXPECT_TRUE(Shown(scenes::kTitleLoadingText));
        EXPECT_TRUE(Find(scenes::kPressToStart)->GetComponent<Animator>()->GetBool("EnterPressed"));
        // A second press while the menu loads changes nothing.
        Click(scenes::kTitleStartButton);
        EXPECT_EQ(Plays("Confirm-Menu"), 1);
        // The first wait is 0.08 s: five frames of 1/60 s, and no text before it is over.
        Frames(2);
        EXPECT_EQ(LoadingText().text, "");
        EXPECT_EQ(Find(scenes::kPressToStart)->GetComponent<Animator>()->CurrentState(), "pressed");

        const std::vector<std::string> texts = RunUntilMenu();
        ASSERT_EQ(Scene(), "MainMenu");
        EXPECT_EQ(menuBuilt, 1);
        ASSERT_FALSE(texts.empty());
        // Each step's progress, cut to a whole number: 0.9 x k/7 x 100.
        EXPECT_EQ(texts, (std::vector<std::string>{"", "Loading 0%", "Loading 12%", "Loading 25%", "Loading 38%",
                                                   "Loading 51%", "Loading 64%", "Loading 77%", "Loading 100%"}));
        EXPECT_EQ(texts.back(), "Loading 100%");
        EXPECT_EQ(face.audio.stops["Splash-Intro"], 0) << "the title music plays on into the menu";
        EXPECT_FALSE(pausedWhileLoading) << "without a pause while the menu loads";
        ASSERT_TRUE(AudioManager::instance);
        menuBuilt = 0;
    }
}

TEST_F(Title, WithoutAMenuSceneTheStartStaysOnTheTitleAndSaysSo) {
    SceneManager::ClearRegistry();
    scenes::RegisterSplashScene();
    OpenTitle();
    Click(scenes::kTitleStartButton);
    Frames(10);
    EXPECT_EQ(Scene(), scenes::kSplashScene);
    EXPECT_FALSE(Shown(scenes::kTitleLoadingText));
    EXPECT_TRUE(log.Contains("scene MainMenu is not there yet"));
}

}  // namespace
}  // namespace bd::test
