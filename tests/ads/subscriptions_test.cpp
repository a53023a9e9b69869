// An event's handlers live as long as their owners, not as long as the event: many battles in one
// process must not pile up the handlers of their finished managers.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/ad_sdk.h"
#include "platform/object.h"

namespace bd {
namespace {

TEST(AdEventSubscriptions, HandlersOfOwnersThatAreGoneAreLetGoWithoutTheEventFiring) {
    AdEvent<> neverFired;
    // Each handler holds a share of `held`, so its count says how many handlers are kept.
    const auto held = std::make_shared<int>(0);
    int calls = 0;
    std::optional<Object> owner;
    for (int battle = 0; battle < 1000; ++battle) {
        owner.emplace();  // the last battle's manager is gone, a new one subscribes
        neverFired.Subscribe(*owner, [held, &calls] { calls += *held + 1; });
    }
    EXPECT_EQ(held.use_count(), 2) << "only the live owner's handler is kept, beside `held` itself";
    EXPECT_EQ(neverFired.Count(), 1u);
    neverFired.Raise();
    EXPECT_EQ(calls, 1) << "and it is the one that runs";
    owner.reset();
    neverFired.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
}  // namespace bd
