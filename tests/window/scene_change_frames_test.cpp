// The window's report of each scene change: the longest frame from the load's start to half a
// second after the new scene's first frame, with where its work went.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/scene_change_frames.h"

namespace bd {
namespace {

constexpr double kMs = 0.001;

TEST(SceneChangeFrames, ReportsTheLongestFrameOfEachChangeOnceItsNewSceneHasRunHalfASecond) {
    SceneChangeFrames changes;
    EXPECT_FALSE(changes.FrameEnded(90 * kMs, 90 * kMs, {}).has_value()) << "no change under way: nothing counts";
    EXPECT_FALSE(changes.LoadBegan().has_value());
    // Loading frames, one of them long, then the switch, longer still, then the new scene.
    EXPECT_FALSE(changes.FrameEnded(16 * kMs, 4 * kMs, {}));
    EXPECT_FALSE(changes.FrameEnded(36 * kMs, 30 * kMs, {}));
    changes.Switched("Battle");
    EXPECT_FALSE(changes.FrameEnded(48 * kMs, 47 * kMs, {20 * kMs, 12 * kMs, 1 * kMs}));
    std::optional<std::string> line;
    int after = 0;
    while (!line && after < 100) {
        line = changes.FrameEnded(17 * kMs, 3 * kMs, {});
        ++after;
    }
    ASSERT_TRUE(line);
    EXPECT_EQ(after, SceneChangeFrames::kFramesAfter);
    EXPECT_EQ(*line, "window: scene change to Battle: longest frame 48.0 ms (the switch), working 47.0 ms: pictures 20.0, "
                     "draw 12.0, present 1.0, game 14.0; 2 of " + std::to_string(3 + after) + " frames over 33.3 ms");
    EXPECT_FALSE(changes.Watching());
    EXPECT_FALSE(changes.FrameEnded(90 * kMs, 90 * kMs, {})) << "the change was reported: later frames are not its";
}

TEST(SceneChangeFrames, ALoadThatBeginsBeforeThePreviousChangeClosesReportsItAsItStands) {
    SceneChangeFrames changes;
    changes.Switched("Title");  // the first scene: no load was seen
    EXPECT_FALSE(changes.FrameEnded(20 * kMs, 19 * kMs, {}));
    EXPECT_FALSE(changes.FrameEnded(17 * kMs, 2 * kMs, {}));
    const auto cut = changes.LoadBegan();
    ASSERT_TRUE(cut);
    EXPECT_NE(cut->find("scene change to Title: longest frame 20.0 ms (the switch)"), std::string::npos) << *cut;
    EXPECT_NE(cut->find("0 of 2 frames"), std::string::npos) << *cut;
    // A load replaced by another before its scene started has nothing to report.
    EXPECT_FALSE(changes.FrameEnded(40 * kMs, 40 * kMs, {}));
    EXPECT_FALSE(changes.LoadBegan());
    changes.Switched("Menu");
    for (int i = 0; i < SceneChangeFrames::kFramesAfter; ++i) EXPECT_FALSE(changes.FrameEnded(17 * kMs, 2 * kMs, {}));
    const auto line = changes.FrameEnded(17 * kMs, 2 * kMs, {});
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("scene change to Menu: longest frame 17.0 ms (the switch)"), std::string::npos)
        << "the replaced load's long frame is not the new one's: " << *line;
}

}  // namespace
}  // namespace bd
