// `beatduel import PATH... [--dry-run] [--data-dir DIR]`: imports the player's own songs (step
// files, 4-key beatmaps, song folders, zip archives) into the data folder's songs/, printing one
// line per difficulty. Refusals go to standard error, each naming the file and where; exit status
// 1 when anything was refused (the songs that could be read are imported all the same).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli_checks.h"
#include "app/commands.h"
#include "data/my_songs.h"
#include "importer/song_import.h"
#include "platform/store.h"

namespace bd::app {

int ImportCommand(int argc, char** argv) {
    CLI::App cli{"Imports your own songs: step files (.sm, .ssc; 4-column dance-single charts), 4-key beatmaps "
                 "(.osu), song folders (a chart beside its audio: Ogg Vorbis, MP3 or WAV) and .zip/.osz archives. "
                 "Each song is stored in the data folder's songs/ whole or not at all; its charts are then played "
                 "in free play under My songs.",
                 "beatduel import"};
    std::vector<std::string> paths;
    bool dryRun = false;
    std::string dataDir;
    cli.add_option("PATH", paths, "Chart files, song folders or archives")->type_name("")->required();
    cli.add_flag("--dry-run", dryRun, "Read and check everything and print what would be imported; store nothing");
    cli.add_option("--data-dir", dataDir, "The data folder (default: the saved progress's folder)")->type_name("DIR");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return ParseFailed(cli, e);
    }

    if (!dataDir.empty()) Store::SetDataDir(dataDir);
    importer::ImportOptions options;
    options.dryRun = dryRun;
    options.songsFolder = my_songs::Folder();
    std::vector<std::filesystem::path> in(paths.begin(), paths.end());
    const importer::ImportOutcome outcome = importer::Import(in, options);
    for (const std::string& line : outcome.lines) std::printf("%s\n", line.c_str());
    for (const std::string& line : outcome.errors) std::fprintf(stderr, "refused: %s\n", line.c_str());
    if (dryRun) {
        std::printf("dry run: nothing stored\n");
    } else {
        for (const std::string& name : outcome.stored)
            std::printf("imported %s%s into %s\n", std::string(my_songs::kPrefix).c_str(), name.c_str(),
                        (options.songsFolder / name).string().c_str());
        std::printf("%zu song%s imported\n", outcome.stored.size(), outcome.stored.size() == 1 ? "" : "s");
    }
    std::fflush(stdout);
    return outcome.errors.empty() ? 0 : 1;
}

}  // namespace bd::app
