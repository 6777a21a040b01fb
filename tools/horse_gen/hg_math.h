#pragma once

// Small maths shared by the horse generator: vectors, a seeded random source and noise. Everything
// here is deterministic across runs and builds (no library distributions, no unordered maps).

#include <cmath>
#include <cstdint>
#include <string_view>

#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hg {

using vec2 = glm::vec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using quat = glm::quat;
using mat4 = glm::mat4;

constexpr float kPi = 3.14159265358979f;

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Saturate(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
inline float Smooth(float e0, float e1, float x) {
    float t = Saturate((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// Polynomial smooth minimum: blends two distances over a band of width k.
inline float SMin(float a, float b, float k) {
    if (k <= 0) return a < b ? a : b;
    float h = Saturate(0.5f + 0.5f * (b - a) / k);
    return Mix(b, a, h) - k * h * (1 - h);
}
// Smooth subtraction of b from a.
inline float SSub(float a, float b, float k) { return -SMin(-a, b, k); }

inline quat AxisAngle(vec3 axis, float radians) { return glm::angleAxis(radians, glm::normalize(axis)); }
inline quat RotX(float r) { return glm::angleAxis(r, vec3(1, 0, 0)); }
inline quat RotY(float r) { return glm::angleAxis(r, vec3(0, 1, 0)); }
inline quat RotZ(float r) { return glm::angleAxis(r, vec3(0, 0, 1)); }
// Shortest rotation taking direction a onto direction b.
quat RotationBetween(vec3 a, vec3 b);

// 32-bit FNV-1a, for seeds from names.
uint32_t HashName(std::string_view s);
uint32_t Hash3(int x, int y, int z, uint32_t seed);

// xorshift-based random source with explicit seeding; same numbers on every platform.
class Rng {
public:
    explicit Rng(uint32_t seed) : m_state(seed * 2654435761u + 0x9E3779B9u) { Next(); }
    uint32_t Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // Uniform in [0, 1).
    float Unit() { return float(Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    int Int(int lo, int hiInclusive) { return lo + int(Next() % uint32_t(hiInclusive - lo + 1)); }

private:
    uint32_t m_state;
};

// Gradient noise in about [-1, 1], smooth, period-free.
float Noise3(vec3 p, uint32_t seed);
// Sum of octaves of Noise3.
float Fbm3(vec3 p, uint32_t seed, int octaves, float lacunarity = 2.0f, float gain = 0.5f);
// Cellular noise: distance to the nearest and second-nearest feature point (cell size 1) and
// a random value of the nearest cell.
struct Cell {
    float f1, f2;
    float id;
    vec3 center;
};
Cell Worley3(vec3 p, uint32_t seed);

} // namespace hg
