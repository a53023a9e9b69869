// content_check: the content as the game reads it, and how its tracks are mastered. The tests run
// it over the shipped assets and the rendered tracks.
#include <cstdio>
#include <utility>

#include "content_check.h"
#include "platform/log.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: content_check ASSETDIR AUDIODIR   check week records, charts and tracks together\n");
        return 2;
    }
    bd::Log::SetConsoleLevel("off");  // each problem is printed below, once
    auto problems = bd::songgen::CheckContent(argv[1], argv[2]);
    for (auto& p : bd::songgen::CheckMastering(argv[2])) problems.push_back(std::move(p));
    for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    if (!problems.empty()) return 1;
    std::printf("content checked: week records, charts and tracks agree; every track is mastered\n");
    return 0;
}
