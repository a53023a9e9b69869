#pragma once
// The run's clock, advanced once per frame by the frame loop. Scaled time follows `timeScale`
// (0 freezes scaled waits and per-frame movement); unscaled time always runs.
#include <cstdint>

namespace bd {

struct Time {
    static inline float timeScale = 1.0f;         // written by Freeze only; read at the next frame
    static inline double deltaTime = 0;           // scaled seconds of this frame
    static inline double unscaledDeltaTime = 0;   // real seconds of this frame
    static inline double time = 0;                // scaled seconds since the run began
    static inline double unscaledTime = 0;        // real seconds since the run began
    static inline std::uint64_t frameCount = 0;   // frames begun since the run began

    static float DeltaTime() { return static_cast<float>(deltaTime); }

    // Called by the frame loop only.
    static void Advance(double realDelta) {
        unscaledDeltaTime = realDelta;
        deltaTime = realDelta * timeScale;
        unscaledTime += realDelta;
        time += deltaTime;
        ++frameCount;
    }
    static void Reset() {
        timeScale = 1.0f;
        deltaTime = unscaledDeltaTime = time = unscaledTime = 0;
        frameCount = 0;
    }
};

}  // namespace bd
