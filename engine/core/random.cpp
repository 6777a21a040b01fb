/*
 * Holds one process-wide Mersenne Twister and the seed it is restarted from. Value, Index and both
 * Range forms take their bits through Next, so a call that draws moves the shared sequence on, and
 * the order of calls is part of a run's result.
 */
#include "engine/core/random.h"

#include <chrono>
#include <random>

#include "engine/core/world.h"

namespace engine {

namespace {
struct State {
    uint64_t seed = 0;
    std::mt19937 engine;
};

State& S() {
    static State s;
    return s;
}

void Restart() {
    // Both halves of the seed count.
    std::seed_seq seq{static_cast<uint32_t>(S().seed), static_cast<uint32_t>(S().seed >> 32)};
    S().engine.seed(seq);
}
} // namespace

// The stored seed is left alone, so the sequence begins again from the same point.
STALLORA_STATIC_RESET({ Restart(); });

void Random::Seed(uint64_t seed) {
    S().seed = seed;
    Restart();
}

uint64_t Random::SeedFromClock() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    uint64_t seed = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
    Seed(seed);
    return seed;
}

uint64_t Random::seed() {
    return S().seed;
}

uint32_t Random::Next() {
    return static_cast<uint32_t>(S().engine());
}

float Random::Value() {
    // 24 bits: every value is exact in a float and below 1.
    return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) {
    // Written as a negation so that a NaN bound also returns min.
    if (!(max > min)) return min;
    float v = min + (max - min) * Value();
    return v < max ? v : min; // rounding may reach max on wide ranges
}

size_t Random::Index(size_t count) {
    // No draw is spent here, so the sequence stays where it was.
    if (count <= 1) return 0;
    const uint64_t n = count;
    if (n > UINT32_MAX) return static_cast<size_t>(((uint64_t{Next()} << 32) | Next()) % n);
    // Rejection keeps every index equally likely.
    const uint64_t limit = (uint64_t{1} << 32) / n * n;
    // With n = 3 the limit is 4294967295, so just the top draw is repeated.
    uint64_t draw;
    do {
        draw = Next();
    } while (draw >= limit);
    return static_cast<size_t>(draw % n);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    return min + static_cast<int>(Index(static_cast<size_t>(static_cast<int64_t>(max) - min)));
}

} // namespace engine
