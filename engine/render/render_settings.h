#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

// The scene-wide look: ambient light, distance fog, the sky, the colour grade and the wind.
// One set for the whole world. Colours are as a painter picks them (sRGB); the renderer lights
// in linear light and tone maps the result.
struct RenderSettings {
    // Hemisphere ambient: light from the sky above, the horizon (`ambientLight`) and the ground
    // below; a surface gets the mix its normal faces.
    static inline Color ambientLight{0.42f, 0.44f, 0.5f, 1};
    static inline Color ambientSkyColor{0.55f, 0.64f, 0.78f, 1};
    static inline Color ambientGroundColor{0.36f, 0.34f, 0.27f, 1};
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
    // Grade after tone mapping: exposure multiplies the light, warmth tints highlights warm (> 0)
    // or cool (< 0), saturation 1 keeps the colours.
    static inline float exposure = 1;
    static inline float warmth = 0.35f;
    static inline float saturation = 1.08f;
    // Wind on the ground plane (x, z) and its strength (0 = still): grass, trees and clouds.
    static inline Vector2 windDirection{0.8f, 0.6f};
    static inline float windStrength = 1;

    // How much of the surface colour survives fog at a distance (1 = no fog).
    static float FogFactor(float distance);
    static void Reset();
};

// Scene data that sets the render settings when its object becomes active.
class SceneRenderSettings : public Component {
public:
    Color ambientLight = RenderSettings::ambientLight;
    Color ambientSkyColor = RenderSettings::ambientSkyColor;
    Color ambientGroundColor = RenderSettings::ambientGroundColor;
    bool fog = true;
    Color fogColor = RenderSettings::fogColor;
    FogMode fogMode = FogMode::Linear;
    float fogDensity = 0.01f;
    float fogStartDistance = 20;
    float fogEndDistance = 120;
    std::shared_ptr<Material> skybox;
    float exposure = RenderSettings::exposure;
    float warmth = RenderSettings::warmth;
    float saturation = RenderSettings::saturation;
    Vector2 windDirection = RenderSettings::windDirection;
    float windStrength = RenderSettings::windStrength;

    void Apply();
    void OnEnable() override { Apply(); }
};

} // namespace engine
