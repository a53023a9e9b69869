#pragma once
// Animation state machines: states with a length and a loop flag, transitions on named bool
// parameters, Play(state), and events at a time in a state that call a bound operation of a
// behaviour on the same object. A state may show pictures: the object's sprite renderer takes
// the state's frame for the current time.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace bd {

class Image;
class SpriteRenderer;

struct AnimEvent {
    double time = 0;          // seconds into the state
    std::string operation;    // bound operation of a behaviour on the animator's object
};

struct AnimState {
    std::string name;
    double length = 1;        // seconds
    bool loop = false;
    std::vector<std::string> frames;  // pictures shown evenly over the length (may be empty)
    std::vector<AnimEvent> events;
};

struct AnimCondition {
    std::string parameter;
    bool value = true;
};

struct AnimTransition {
    std::string from;         // "" = from any state (other than `to`)
    std::string to;
    std::vector<AnimCondition> conditions;  // all must hold; none = on exit time
    bool hasExitTime = false; // waits for the state to finish a pass
};

struct AnimatorController {
    std::string name;
    std::vector<std::string> parameters;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    std::string defaultState;

    const AnimState* FindState(std::string_view state) const;
};

class Animator : public Component {
public:
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;

    void SetBool(std::string_view parameter, bool value);
    bool GetBool(std::string_view parameter) const;
    void Play(std::string_view state);
    const std::string& CurrentState() const { return state_; }
    double StateTime() const { return stateTime_; }

    // Called by the frame loop: advances by scaled time, takes transitions, fires events.
    void Tick(double dt);

private:
    void Enter(const std::string& state);
    void ShowFrame();
    const AnimState* Current();
    void FollowController();  // a swapped controller forgets what was worked out from the old one
    bool StillQuiet(const AnimState* cur);  // no transition can hold since the last look
    std::vector<std::pair<std::string, bool>> params_;
    std::string state_;
    double stateTime_ = 0;
    bool entered_ = false;
    std::uint64_t enters_ = 0;        // states entered so far
    std::uint64_t paramChanges_ = 0;  // SetBool calls so far
    std::shared_ptr<const AnimatorController> keptController_;
    std::uint64_t cachedEnters_ = ~std::uint64_t{0};
    const AnimState* cached_ = nullptr;
    // The picture the states show: the object's first sprite renderer, else its first image.
    size_t rendererSeenAt_ = ~size_t{0};  // the object's component count when they were looked up
    SpriteRenderer* sprite_ = nullptr;
    Image* image_ = nullptr;
    // After a look at the transitions that took none: what it saw.
    bool quiet_ = false;
    std::uint64_t quietEnters_ = 0;
    std::uint64_t quietParams_ = 0;
    bool quietUntilExit_ = false;  // one was held back only by its exit time
};

}  // namespace bd
