/*
 * Checks that a second Initialize on the simulated push SDK keeps the first app id, and that the
 * log holds one start line and a notice for the repeat.
 */
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/push_sdk.h"

namespace bd::test {
namespace {

TEST(PushSdk, TheStandInStartsOncePerRunWithTheFirstAppIdAndSaysSo) {
    Log::SetConsoleLevel("off");
    Log::Capture log;
    SimulatedPushSdk sdk;
    sdk.Initialize("app-1");
    sdk.Initialize("app-2");
    EXPECT_TRUE(sdk.Initialized());
    EXPECT_EQ(sdk.AppId(), "app-1");
    EXPECT_EQ(log.Count("push sdk: started with app id app-1"), 1);
    EXPECT_FALSE(log.Contains("app-2 "));
    EXPECT_TRUE(log.Contains("push sdk: already started"));
}

}  // namespace
}  // namespace bd::test
