#pragma once

#include <cstdint>

namespace engine {

// Frame timing. The world advances it once per frame; deltaTime is scaled by timeScale and
// equals fixedDeltaTime inside FixedUpdate.
struct Time {
    static inline float deltaTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline float timeScale = 1;
    static inline float fixedDeltaTime = 0.02f;
    // A long frame (a hitch, a breakpoint) advances game time by at most this much.
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline double time = 0;          // scaled seconds since start
    static inline double unscaledTime = 0;  // unscaled seconds since start
    static inline double fixedTime = 0;
    static inline uint64_t frameCount = 0;
    static inline bool inFixedTimeStep = false;

    static void Reset() {
        deltaTime = unscaledDeltaTime = 0;
        timeScale = 1;
        fixedDeltaTime = 0.02f;
        maximumDeltaTime = 1.0f / 3.0f;
        time = unscaledTime = fixedTime = 0;
        frameCount = 0;
        inFixedTimeStep = false;
    }
};

} // namespace engine
