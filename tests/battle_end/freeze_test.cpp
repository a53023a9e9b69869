// One owner of the freeze: the pause panel, the revive count-down, a full-screen ad and a loading
// panel each hold the battle frozen for their own reason, and the battle runs again only when the
// last of them lets go, in whichever order they overlap.
#include <functional>
#include <string>
#include <vector>

#include "ads/full_screen.h"
#include "battle_end_fixture.h"
#include "platform/audio.h"
#include "platform/freeze.h"

namespace bd::test {
namespace {

using FreezeOrders = BattleEndTest;

struct Holder {
    const char* name;
    std::function<void(UiManager&)> hold, release;
};

TEST_F(FreezeOrders, TheBattleRunsOnlyOnceEveryOverlappingHolderHasLetGo) {
    // Each holder as the game takes and leaves it: the pause panel's buttons, the out-of-health
    // count-down and its video's answer, what every full-screen ad does when it shows and leaves,
    // and the loading panel's hold.
    const std::vector<Holder> holders = {
        {"pause", [](UiManager& ui) { ui.PauseBtnClicked(); }, [](UiManager& ui) { ui.ResumeBtnClicked(); }},
        {"revive", [](UiManager& ui) { ui.OutOfHealth(); }, [](UiManager& ui) { ui.WatchReward(true); }},
        {"ad", [](UiManager&) { ads::FreezeForFullScreenAd(); }, [](UiManager&) { ads::ResumeAfterFullScreenAd(); }},
        {"loading", [](UiManager&) { Freeze::Hold(FreezeHolder::Loading); },
         [](UiManager&) { Freeze::Release(FreezeHolder::Loading); }},
    };
    StartStory(1, 0);
    AudioSource& inst = *Gm().songInst;
    // The battle stands still: neither the game's clock nor the music moves over a few frames.
    auto frozen = [&] {
        const double song = Gm().SongTime(), heard = inst.Time();
        Frames(3);
        return Gm().SongTime() == song && inst.Time() == heard && Time::timeScale == 0 && Audio::Paused();
    };
    auto running = [&] {
        const double song = Gm().SongTime(), heard = inst.Time();
        Frames(3);
        return Gm().SongTime() > song && inst.Time() > heard && Time::timeScale == 1 && !Audio::Paused();
    };
    ASSERT_TRUE(running());
    for (const Holder& first : holders) {
        for (const Holder& second : holders) {
            if (&first == &second) continue;
            for (bool firstLetsGoFirst : {true, false}) {
                SCOPED_TRACE(std::string(first.name) + " then " + second.name + ", " +
                             (firstLetsGoFirst ? first.name : second.name) + " lets go first");
                first.hold(Ui());
                EXPECT_TRUE(frozen());
                second.hold(Ui());
                EXPECT_TRUE(frozen());
                (firstLetsGoFirst ? first : second).release(Ui());
                EXPECT_TRUE(frozen()) << "the other still holds: " << Freeze::Holders();
                (firstLetsGoFirst ? second : first).release(Ui());
                EXPECT_TRUE(running()) << "nobody holds: " << Freeze::Holders();
            }
        }
    }
    EXPECT_FALSE(Gm().songEnds) << "the song outlasted the table";
}

}  // namespace
}  // namespace bd::test
