/*
 * Holds the world's look as one shared set of static values and lets scene data overwrite it. A
 * SceneRenderSettings component carries its own copy of most values, registers them for
 * reflection, and writes them over the shared set through Apply when it is enabled. Reset puts the
 * shared set back to its starting look, and FogFactor reads the shared fog values to turn a
 * distance into visibility.
 */
#include "engine/render/render_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/data/reflect.h"

namespace engine {

STALLORA_ENUM(FogMode, {{"Linear", FogMode::Linear},
                        {"Exponential", FogMode::Exponential},
                        {"ExponentialSquared", FogMode::ExponentialSquared}});

STALLORA_REFLECT(SceneRenderSettings) {
    t.Field("ambientLight", &SceneRenderSettings::ambientLight);
    t.Field("ambientSkyColor", &SceneRenderSettings::ambientSkyColor);
    t.Field("ambientGroundColor", &SceneRenderSettings::ambientGroundColor);
    t.Field("fog", &SceneRenderSettings::fog);
    t.Field("fogColor", &SceneRenderSettings::fogColor);
    t.Field("fogMode", &SceneRenderSettings::fogMode);
    t.Field("fogDensity", &SceneRenderSettings::fogDensity);
    t.Field("fogStartDistance", &SceneRenderSettings::fogStartDistance);
    t.Field("fogEndDistance", &SceneRenderSettings::fogEndDistance);
    t.Field("skybox", &SceneRenderSettings::skybox);
    t.Field("exposure", &SceneRenderSettings::exposure);
    t.Field("warmth", &SceneRenderSettings::warmth);
    t.Field("saturation", &SceneRenderSettings::saturation);
    t.Field("windDirection", &SceneRenderSettings::windDirection);
    t.Field("windStrength", &SceneRenderSettings::windStrength);
    t.Op("Apply", &SceneRenderSettings::Apply);
}

STALLORA_STATIC_RESET({ RenderSettings::Reset(); });

float RenderSettings::FogFactor(float d) {
    if (!fog) return 1;
    switch (fogMode) {
    case FogMode::Linear: {
        float span = fogEndDistance - fogStartDistance;
        // An empty or reversed range would divide by zero or flip the ramp, so it becomes a hard
        // edge at the start distance.
        if (span <= 0) return d < fogStartDistance ? 1.0f : 0.0f;
        // With fog from 20 to 120, a distance of 45 gives (120 - 45) / 100 = 0.75.
        return std::clamp((fogEndDistance - d) / span, 0.0f, 1.0f);
    }
    case FogMode::Exponential:
        // The clamp matters for a negative distance or density, where the exponential would exceed
        // 1.
        return std::clamp(std::exp(-fogDensity * d), 0.0f, 1.0f);
    case FogMode::ExponentialSquared: {
        // Squaring keeps the near field clearer: at density 0.01 and distance 50, x is 0.5 and the
        // factor 0.78, against 0.61 for plain exponential fog.
        float x = fogDensity * d;
        return std::clamp(std::exp(-x * x), 0.0f, 1.0f);
    }
    }
    return 1;
}

// Repeats the initialisers in the header; change both together, or a reset world will look
// different from a fresh one.
void RenderSettings::Reset() {
    ambientLight = {0.42f, 0.44f, 0.5f, 1};
    ambientSkyColor = {0.55f, 0.64f, 0.78f, 1};
    ambientGroundColor = {0.36f, 0.34f, 0.27f, 1};
    fog = false;
    fogColor = {0.75f, 0.82f, 0.9f, 1};
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0;
    fogEndDistance = 300;
    flareStrength = 1;
    haloStrength = 0.5f;
    skybox.reset();
    exposure = 1;
    warmth = 0.35f;
    saturation = 1.08f;
    windDirection = {0.8f, 0.6f};
    windStrength = 1;
}

// The last component to apply wins, since each call overwrites the shared values. Flare and halo
// strength have no scene field and stay as they are. Fields edited after enabling take effect only
// when this runs again.
void SceneRenderSettings::Apply() {
    RenderSettings::ambientLight = ambientLight;
    RenderSettings::ambientSkyColor = ambientSkyColor;
    RenderSettings::ambientGroundColor = ambientGroundColor;
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogMode = fogMode;
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
    RenderSettings::skybox = skybox;
    RenderSettings::exposure = exposure;
    RenderSettings::warmth = warmth;
    RenderSettings::saturation = saturation;
    RenderSettings::windDirection = windDirection;
    RenderSettings::windStrength = windStrength;
}

} // namespace engine
