#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// The one random source of the engine and the game: every random choice draws from it, so a run
// started with the same seed (--seed N, or the script command "seed N") plays the same. Without a
// seed the program starts it from the clock. The draws are computed here, not by the standard
// library's distributions, so a seed gives the same run on every platform.
class Random {
public:
    static void Seed(uint64_t seed);
    // Seeds from the clock; returns the seed, so the run can be repeated.
    static uint64_t SeedFromClock();
    // The seed in use; the world's teardown restarts the sequence from it.
    static uint64_t seed();

    // 32 random bits.
    static uint32_t Next();
    // A number in [0, 1).
    static float Value();
    // A number in [min, max); min when max <= min.
    static float Range(float min, float max);
    // A whole number in [min, max); min when max <= min.
    static int Range(int min, int max);
    // An index in [0, count); 0 when count is 0.
    static size_t Index(size_t count);
};

} // namespace engine
