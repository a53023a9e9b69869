// songgen: the game's song and sound generator. The build runs it to render every track and
// sound, and the tests run it to check that the committed charts and week records are current.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chart.h"
#include "compose.h"
#include "content.h"
#include "loudness.h"
#include "render.h"
#include "song.h"
#include "sounds.h"
#include "wav.h"
#include "data/roster.h"

namespace {

using namespace bd::songgen;
namespace roster = bd::roster;

// Returns 2 for a malformed command line, while work that fails returns 1, so a calling script can
// tell the two apart. Commands return this value directly as their exit code.
int Usage() {
    std::fprintf(stderr,
                 "usage:\n"
                 "  songgen render SONG.song OUTDIR [--as NAME]  render <song>-Inst.wav and <song>-Voices.wav\n"
                 "                                               (a track without singing: NAME.wav)\n"
                 "  songgen effects OUTDIR                       render the count-down and menu sounds\n"
                 "  songgen charts SONGDIR ASSETDIR [--check]    write (or check) the charts of every song\n"
                 "  songgen stats SONG.song                      print a song's figures\n"
                 "  songgen loudness WAV...                      loudness and true peak of tracks played together\n");
    return 2;
}

// Prints one problem per line to stderr and gives the exit code for failed work, so a caller can
// report and leave in one statement.
int Fail(const std::vector<std::string>& lines) {
    for (const auto& l : lines) std::fprintf(stderr, "%s\n", l.c_str());
    return 1;
}

// Converts the float samples to PCM before writing and reports a failure itself, so callers only
// need to turn false into exit code 1.
bool Write(const std::filesystem::path& path, const std::vector<float>& samples) {
    if (WriteWav(path.string(), ToPcm(samples))) return true;
    std::fprintf(stderr, "%s: cannot be written\n", path.string().c_str());
    return false;
}

// Runs load, compose and render in turn. Each stage hands back an empty result on failure, with
// its reasons in the shared `errors`, and nothing is written until all three have succeeded.
int RenderCommand(int argc, char** argv) {
    // The counts include the program and command names: 4 is the plain form, 6 adds `--as NAME`.
    // The length test comes first, so argv[4] is only read when it exists.
    if (argc != 4 && !(argc == 6 && std::strcmp(argv[4], "--as") == 0)) return Usage();
    std::vector<std::string> errors;
    auto desc = LoadSong(argv[2], errors);
    if (!desc) return Fail(errors);
    auto score = Compose(*desc, errors);
    if (!score) return Fail(errors);
    auto tracks = Render(*score, errors);
    if (!tracks) return Fail(errors);
    const std::filesystem::path out = argv[3];
    std::error_code ec;
    // The error_code overload does not throw. A directory that could not be made shows up as a
    // failed Write below.
    std::filesystem::create_directories(out, ec);
    // Only a track without voices takes the `--as` name; a sung one always uses the song's own
    // name for its pair of files.
    if (tracks->voices.empty()) {
        const std::string name = argc == 6 ? argv[5] : desc->name;
        return Write(out / (name + ".wav"), tracks->inst) ? 0 : 1;
    }
    // The voices are written only if the instrumental was.
    const bool ok = Write(out / (desc->name + "-Inst.wav"), tracks->inst) &&
                    Write(out / (desc->name + "-Voices.wav"), tracks->voices);
    return ok ? 0 : 1;
}

int EffectsCommand(int argc, char** argv) {
    if (argc != 3) return Usage();
    const std::filesystem::path out = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    // Exactly the registry's effects: a name without a sound, or a sound the game never plays, is
    // a slip in one of the two lists.
    const auto effects = RenderEffects();
    // Mismatches in both directions are gathered before the first write, so one run lists them all
    // and a mismatch leaves no new sound files.
    std::vector<std::string> problems;
    for (std::string_view name : roster::kEffectNames) {
        if (std::none_of(effects.begin(), effects.end(), [&](const auto& e) { return e.first == name; }))
            problems.push_back("effect \"" + std::string(name) + "\": no sound is made for it");
    }
    for (const auto& [name, samples] : effects) {
        if (std::find(roster::kEffectNames.begin(), roster::kEffectNames.end(), name) == roster::kEffectNames.end())
            problems.push_back("effect \"" + name + "\": the sound registry has no such effect");
    }
    if (!problems.empty()) return Fail(problems);
    for (const auto& [name, samples] : effects) {
        if (!Write(out / (name + ".wav"), samples)) return 1;
    }
    // The click timing comes from the registry's constants. The stamp after this is reached only
    // once every sound has been written.
    if (!Write(out / (std::string(roster::kMetronome) + ".wav"), RenderMetronome(roster::kMetronomeFirstMs, roster::kMetronomePeriodMs, roster::kMetronomeClicks))) return 1;
    // The build's record that the effects are made (it does not list them by name).
    std::ofstream(out / "effects.stamp") << "made\n";
    return 0;
}

int ChartsCommand(int argc, char** argv) {
    // With five arguments the last must be exactly `--check`; anything else there leaves `check`
    // false and ends in the usage text.
    const bool check = argc == 5 && std::strcmp(argv[4], "--check") == 0;
    if (argc != 4 && !check) return Usage();
    int written = 0;
    auto problems = SyncCharts(argv[2], argv[3], !check, &written);
    if (!problems.empty()) {
        // The returned code is dropped because check mode still has a summary line to print; both
        // modes then return 1.
        Fail(problems);
        if (check) std::fprintf(stderr, "%zu chart problem(s); run the content_charts target to regenerate\n", problems.size());
        return 1;
    }
    if (!check) std::printf("%d chart file(s) written\n", written);
    return 0;
}

// The loudness of tracks played together, as the game plays them (each on both channels).
int LoudnessCommand(int argc, char** argv) {
    if (argc < 3) return Usage();
    std::vector<float> sum;
    for (int a = 2; a < argc; ++a) {
        std::string error;
        auto wav = ReadWav(argv[a], error);
        if (!wav) return Fail({std::string(argv[a]) + ": " + error});
        // The sum grows to the longest track, and shorter ones count as silence past their end.
        if (sum.size() < wav->samples.size()) sum.resize(wav->samples.size(), 0.0f);
        // Full scale maps to 1, so 16384 becomes 0.5. The float sum may pass 1 without clipping: a
        // peak of 1.5 reads about 3.5 dBTP.
        for (size_t i = 0; i < wav->samples.size(); ++i) sum[i] += static_cast<float>(wav->samples[i]) / 32768.0f;
    }
    // Both loudness figures are printed because the integrated one needs a full 400 ms block: a
    // shorter sound reads -70.0 there, while the whole-length figure still measures it.
    std::printf("%.1f LUFS integrated as heard, %.1f LUFS over its length, %.2f dBTP\n", IntegratedLufs(sum),
                SoundLufs(sum), TruePeakDb(sum));
    return 0;
}

// Works from the composed score alone, so no audio is rendered.
int StatsCommand(int argc, char** argv) {
    if (argc != 3) return Usage();
    std::vector<std::string> errors;
    auto desc = LoadSong(argv[2], errors);
    if (!desc) return Fail(errors);
    auto score = Compose(*desc, errors);
    if (!score) return Fail(errors);
    const double seconds = static_cast<double>(score->lengthSamples) / kSampleRate;
    std::printf("%s: %d BPM, %d/%d, %.1f s, %zu sections, %zu sung notes\n", desc->name.c_str(), desc->bpm, desc->beats,
                desc->subdiv, seconds, score->sections.size(), score->sung.size());
    for (Difficulty d : kDifficulties) {
        size_t player = 0, holds = 0;
        const auto notes = ChartNotes(*score, d);
        for (size_t i = 0; i < notes.size(); ++i) {
            // `notes` is indexed in step with the score's sections, which is how notes outside the
            // player's sections are left out.
            if (!score->sections[i].player) continue;
            player += notes[i].size();
            for (const auto& n : notes[i]) holds += n.holdMs > 0;
        }
        // The rate is over the whole song, not just the player's sections: 200 notes in a 100 s
        // song show as 2.00/s.
        std::printf("  %-6s %4zu player notes (%.2f/s), %zu holds\n", DifficultyName(d), player, player / seconds, holds);
    }
    return 0;
}

}  // namespace

// Commands get the full argument list, so their own arguments start at argv[2].
int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string cmd = argv[1];
    if (cmd == "render") return RenderCommand(argc, argv);
    if (cmd == "effects") return EffectsCommand(argc, argv);
    if (cmd == "charts") return ChartsCommand(argc, argv);
    if (cmd == "stats") return StatsCommand(argc, argv);
    if (cmd == "loudness") return LoudnessCommand(argc, argv);
    return Usage();
}
