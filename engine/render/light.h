#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class LightType { Directional, Point };

// A light: directional ones shine along their object's +z, point ones from its position out to
// `range`.
class Light : public Component {
public:
    LightType lightType = LightType::Directional;
    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1;
    float range = 10;
    // The brightest directional light with shadows is the sun: it casts the shadow map at the
    // quality levels that have one. Strength 1 gives black shadows, 0 none.
    bool shadows = true;
    float shadowStrength = 0.8f;
};

} // namespace engine
