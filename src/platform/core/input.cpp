/*
 * Holds the touch-screen flag in one atomic, false until SetTouchScreen stores something else.
 */
#include "platform/input.h"

#include <atomic>

namespace bd {
namespace {
std::atomic<bool> touchScreen{false};
}  // namespace

bool TouchScreen() { return touchScreen.load(); }
void SetTouchScreen(bool touch) { touchScreen.store(touch); }

}  // namespace bd
