// `beatduel [options]`: plays the game in a window, or headless with --headless.
#include <CLI/CLI.hpp>

#include "app/battle_run.h"
#include "app/cli_checks.h"
#include "app/commands.h"
#include "scenes/demo_scene.h"
#include "app/game_run.h"
#include "app/gallery_run.h"
#include "app/run_options.h"
#include "hud/ui_manager.h"
#include "platform/ad_sdk.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/sdl/window_backend.h"
#include "scenes/ads_test_scene.h"
#include "scenes/battle_scene.h"
#include "scenes/consent_scene.h"

namespace bd::app {

namespace {

int RunDemo(Face& face) {
    scenes::DemoReport report;
    scenes::RegisterDemoScene(report);
    if (face.headless) {
        // Without a script of its own the demo clicks its button and ends after four seconds.
        auto parsed = ParseScript("1.0 click DemoButton\n4.0 quit\n");
        face.headless->SetScript(std::move(parsed.lines));
    }
    SceneManager::LoadScene("Demo");
    Engine::Get().Run();
    Log::Info(report.Summary());
    return 0;
}

// The ads test scene; headless without a script of its own it follows the scene's default one.
int RunAdsDemo(Face& face, const RunOptions& options) {
    scenes::AdsTestReport report;
    scenes::RegisterAdsTestScene(report);
    if (face.headless && options.script.empty())
        face.headless->SetScript(ParseScript(scenes::AdsTestDefaultScript()).lines);
    SceneManager::LoadScene(scenes::kAdsTestScene);
    Engine::Get().Run();
    Log::Info(report.Summary());
    return 0;
}

}  // namespace

// Headless, a script that never quits ends this long after its last line.
constexpr double kAfterScriptSeconds = 60;

int PlayCommand(int argc, char** argv) {
    CLI::App cli{"Beat Duel: a rhythm game. Without a command, beatduel starts the game at its menus, in a window "
                 "(or headless with --headless).",
                 "beatduel"};
    cli.footer(
        "Commands (beatduel COMMAND --help lists each one's options):\n"
        "  battle        Play one battle directly: a story song (--week) or a free-play song (--free-play)\n"
        "  check-chart   Check chart files: one line per problem, then \"N checked, N bad\"\n"
        "  progress      Show the saved progress as JSON (progress show), or start over (progress reset)\n"
        "  play          The same as no command: the game");
    RunOptions options;
    AddRunOptions(cli, options);
    cli.get_option("--script")->description(
        "Scripted input: lines '<seconds> <action> <args>' (see README.md). Headless, a script without quit ends " +
        std::to_string(static_cast<int>(kAfterScriptSeconds)) +
        " s of run time after its last line (exit status 3) unless --max-seconds is given");
    cli.add_flag("--demo", options.demo, "Run the engine demo scene");
    bool adsDemo = false;
    cli.add_flag("--ads-demo", adsDemo, "Run the ads test scene (see --ads)");
    GalleryRun gallery;
    AddGalleryOptions(cli, options, gallery);
    GameRun game;
    cli.add_flag("--autoplay", game.autoplay, "Play every battle the menus start by autoplay (its dialogue and start panel included)");
    cli.add_option("--max-seconds", game.maxSeconds, "Stop the game after N seconds of run time (exit status 3)")
        ->type_name("SECONDS")
        ->check(PositiveNumber("seconds"));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return ParseFailed(cli, e);
    }
    // The game begins at the consent scene: its pictures are rasterized while the window opens.
    WindowOptions window;
    if (!options.headless && !options.gallery && !options.demo && !adsDemo)
        window.picturesAhead = RasterizeAhead(scenes::ConsentPictures(), window);
    Face face = options.gallery ? MakeGalleryFace(options, gallery) : MakeFace(options, window);
    return RunOnFace(options, face, [&](Face& f) {
        scenes::RegisterBattleScene();
        if (options.gallery) return RunGallery(f, gallery, options);
        if (adsDemo) return RunAdsDemo(f, options);
        if (options.demo) return RunDemo(f);
        if (f.headless && options.script.empty() && game.maxSeconds <= 0) game.idleSeconds = 2;
        if (f.headless && !options.script.empty() && game.maxSeconds <= 0) game.afterScriptSeconds = kAfterScriptSeconds;
        // The first-play hints are for a player at the screen, not for a script or autoplay.
        UiManager::hintsAllowed = !f.headless && options.script.empty() && !game.autoplay;
        return RunGameFromStart(f, game);
    });
}

}  // namespace bd::app
