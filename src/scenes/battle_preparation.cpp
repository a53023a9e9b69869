#include "scenes/battle_preparation.h"

#include <memory>
#include <string>

#include "data/game_data.h"
#include "data/week.h"
#include "platform/audio.h"
#include "platform/log.h"

namespace bd::scenes {

std::vector<std::function<void()>> PrepareBattle() {
    // The run state is read here, on the main thread; the steps share what they find in order.
    struct Plan {
        bool story = false;
        int week = 0;
        int song = 0;
        std::string songName;
    };
    auto plan = std::make_shared<Plan>();
    plan->story = GameData::gameMode == kStoryMode;
    plan->week = GameData::weekID;
    plan->song = GameData::songID;
    plan->songName = GameData::songName;  // free play: the song is the name the menu chose

    std::vector<std::function<void()>> steps;
    steps.push_back([plan] {
        if (!plan->story) return;
        WeekResult w = LoadWeek("week" + std::to_string(plan->week));
        plan->songName.clear();
        if (w && plan->song >= 0 && static_cast<size_t>(plan->song) < w.week->songs.size())
            plan->songName = w.week->songs[static_cast<size_t>(plan->song)];
    });
    for (const char* track : {"-Inst", "-Voices"}) {
        steps.push_back([plan, track] {
            if (plan->songName.empty()) return;  // the battle's set-up says what is wrong
            Audio::LoadClip(plan->songName + track);
        });
    }
    return steps;
}

}  // namespace bd::scenes
