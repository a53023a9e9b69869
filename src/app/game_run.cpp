#include "app/game_run.h"

#include <cstdio>
#include <memory>

#include "app/autoplay.h"
#include "battle/game_manager.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "scenes/battle_scene.h"
#include "scenes/consent_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/splash_scene.h"

namespace bd::app {

namespace {

// Plays each battle the menus start: reads its dialogue through (a tap once each line is typed),
// clicks its start control once it shows, then presses every note. A new battle scene gets a
// fresh player.
class BattleAutoplayer {
public:
    void AfterFrame() {
        GameManager* gm = GameManager::instance.Get();
        if (gm != battle_.Get()) {
            battle_ = gm;
            player_ = std::make_unique<Autoplay>();
            started_ = false;
        }
        if (!gm || !gm->setUpError.empty()) return;
        if (!gm->gameStarted) Autoplay::ContinueDialogue();
        if (!started_ && !gm->gameStarted && Engine::Get().Clickable(scenes::kStartButton)) {
            InputEvent click;
            click.kind = InputEvent::Kind::ClickNamed;
            click.name = scenes::kStartButton;
            Engine::Get().PushEvent(std::move(click));
            started_ = true;
        }
        if (gm->songStartTime >= 0) player_->AfterFrame();
    }

private:
    Ref<GameManager> battle_;
    std::unique_ptr<Autoplay> player_;
    bool started_ = false;
};

}  // namespace

int RunGameFromStart(Face& face, const GameRun& run) {
    scenes::RegisterBattleScene();
    scenes::RegisterMainMenuScene();
    scenes::RegisterSplashScene();
    scenes::RegisterConsentScene();
    // Every start passes the consent scene, which makes the survivors, then the title.
    SceneManager::LoadScene(scenes::kConsentScene);

    Engine& engine = Engine::Get();
    engine.afterFrame = nullptr;
    BattleAutoplayer autoplayer;
    // Tick by tick, so that a long frame still presses each note when it comes.
    if (run.autoplay) engine.afterTick = [&autoplayer] { autoplayer.AfterFrame(); };
    int status = 0;
    while (!engine.QuitRequested()) {
        engine.Frame();
        if (const std::string failure = face.backend->ScriptFailure(); !failure.empty()) {
            Log::Error(failure);
            std::printf("%s\n", failure.c_str());
            status = 3;
            break;
        }
        if (run.idleSeconds > 0 && Time::unscaledTime >= run.idleSeconds) {
            Log::Info("headless with no script: the game was started; give --script to drive it");
            break;
        }
        if (run.afterScriptSeconds > 0 && face.headless && face.headless->ScriptEndedAt() >= 0 &&
            Time::unscaledTime >= face.headless->ScriptEndedAt() + run.afterScriptSeconds) {
            Log::Error("game stopped " + std::to_string(static_cast<int>(run.afterScriptSeconds)) +
                       " s after the script's last line: it has no quit (end it with quit, or give --max-seconds)");
            status = 3;
            break;
        }
        if (run.maxSeconds > 0 && Time::unscaledTime >= run.maxSeconds) {
            Log::Error("game stopped after " + std::to_string(Time::unscaledTime) + " s (--max-seconds)");
            status = 3;
            break;
        }
    }
    engine.afterTick = nullptr;
    return status;
}

}  // namespace bd::app
