/*
 * Registers the light types under their names and the fields of Light with the reflection system,
 * so that they can be reached by name.
 */
#include "engine/render/light.h"

#include "engine/data/reflect.h"

namespace engine {

STALLORA_ENUM(LightType, {{"Directional", LightType::Directional}, {"Point", LightType::Point}});

STALLORA_REFLECT(Light) {
    t.Field("lightType", &Light::lightType);
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("range", &Light::range);
    t.Field("shadows", &Light::shadows);
    t.Field("shadowStrength", &Light::shadowStrength);
}

} // namespace engine
