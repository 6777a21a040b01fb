#pragma once

#include "engine/core/math.h"

namespace engine {

// Where the sun's shadow map lies for one camera: an orthographic box along the light that
// holds the camera's view out to the shadow distance. Its size depends only on the camera's
// lens, and its centre moves in whole shadow-map texels, so shadow edges stand still while the
// camera moves and turns instead of crawling.
struct SunShadowView {
    Matrix4 lightRotation{1}; // world to light axes (z along the light)
    Matrix4 viewProj{1};      // world to the map's clip space
    Vector3 centre{0};        // of the box, in light axes
    float radius = 0;         // half the box's width
    float reach = 0;          // extra depth towards the sun for casters outside the view
    float texelSize = 0;      // world metres per shadow-map texel
    int mapSize = 0;

    // Whether a sphere can throw a shadow into the box.
    bool Touches(Vector3 worldCentre, float sphereRadius) const;
};

// Fits the box for a camera at `eye` looking along `rotation`'s +z (vertical field of view in
// degrees) to a light travelling along `lightDirection`.
SunShadowView FitSunShadow(Vector3 eye, Quaternion rotation, float fieldOfView, float aspect, float nearPlane,
                           float distance, Vector3 lightDirection, int mapSize);

} // namespace engine
