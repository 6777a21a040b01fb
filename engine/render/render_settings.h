#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

// The scene-wide look: ambient light, distance fog and the sky. One set for the whole world.
struct RenderSettings {
    static inline Color ambientLight{0.42f, 0.44f, 0.5f, 1};
    static inline bool fog = false;
    static inline Color fogColor{0.75f, 0.82f, 0.9f, 1};
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0;
    static inline float fogEndDistance = 300;
    static inline float flareStrength = 1;
    static inline float haloStrength = 0.5f;
    // Drawn behind everything by cameras that clear to the sky; none: the camera's colour.
    static inline std::shared_ptr<Material> skybox;

    // How much of the surface colour survives fog at a distance (1 = no fog).
    static float FogFactor(float distance);
    static void Reset();
};

// Scene data that sets the render settings when its object becomes active.
class SceneRenderSettings : public Component {
public:
    Color ambientLight = RenderSettings::ambientLight;
    bool fog = true;
    Color fogColor = RenderSettings::fogColor;
    FogMode fogMode = FogMode::Linear;
    float fogDensity = 0.01f;
    float fogStartDistance = 20;
    float fogEndDistance = 120;
    std::shared_ptr<Material> skybox;

    void Apply();
    void OnEnable() override { Apply(); }
};

} // namespace engine
