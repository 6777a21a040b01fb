#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

// A tiling picture of smooth noise shared by the sky's clouds, the ground's colour patches,
// the water's ripples and the ground cover's tint. Four independent channels: r and g broad
// (4 x 4 features across), b finer (16 x 16), a fine grain (64 x 64). The same on every run.
class NoiseTexture {
public:
    static constexpr int kSize = 256;
    // The shared picture (built on first use).
    static const std::shared_ptr<Texture>& Get();
    // Bilinear, repeating lookup of one channel (0..3) at uv, as the graphics card samples it.
    static float Sample(Vector2 uv, int channel);
    // The ground's large colour patches at a world point (x, z): 0..1. The lit shader's
    // "_Variation" and the ground cover's tint read the same value.
    static float GroundPatches(float x, float z);
};

} // namespace engine
