#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/push_sdk.h"

namespace bd::test {
namespace {

TEST(PushSdk, StartsOncePerRunWithTheFirstAppId) {
    Log::SetConsoleLevel("off");
    Log::Capture log;
    PushSdk::Initialize("app-1");
    PushSdk::Initialize("app-2");
    EXPECT_TRUE(PushSdk::Initialized());
    EXPECT_EQ(PushSdk::AppId(), "app-1");
    EXPECT_EQ(log.Count("push sdk: started"), 1);
    EXPECT_TRUE(log.Contains("push sdk: already started"));
}

}  // namespace
}  // namespace bd::test
