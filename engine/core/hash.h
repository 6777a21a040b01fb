#pragma once

#include <cstdint>

namespace engine {

// A well-mixed 32-bit hash of a 32-bit value: the seeded noise of the renderer and the content
// tools (the same numbers on every platform).
inline uint32_t Hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

} // namespace engine
