#include "engine/render/sun_shadow.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
// Casters this far beyond the view towards the sun still reach it (trees, roofs, a low sun).
constexpr float kCasterReach = 60;
} // namespace

bool SunShadowView::Touches(Vector3 worldCentre, float sphereRadius) const {
    Vector3 p = Vector3(lightRotation * Vector4(worldCentre, 1));
    float r = radius + sphereRadius;
    return std::abs(p.x - centre.x) <= r && std::abs(p.y - centre.y) <= r && p.z <= centre.z + r &&
           p.z >= centre.z - r - reach - sphereRadius;
}

SunShadowView FitSunShadow(Vector3 eye, Quaternion rotation, float fieldOfView, float aspect, float nearPlane,
                           float distance, Vector3 lightDirection, int mapSize) {
    SunShadowView s;
    s.mapSize = std::max(1, mapSize);
    float n = std::max(0.01f, nearPlane), f = std::max(n + 0.1f, distance);
    float tanV = std::tan(fieldOfView * Deg2Rad * 0.5f), tanH = tanV * aspect;
    float spread = tanV * tanV + tanH * tanH;
    // The smallest sphere around the slice of the view from n to f, centred on the view axis.
    float a2 = n * n * spread, b2 = f * f * spread;
    float z = std::clamp((f * f + b2 - n * n - a2) / (2 * (f - n)), n, f);
    float r = std::sqrt((f - z) * (f - z) + b2);
    // Whole metres: the box keeps its size exactly while the lens stays the same.
    s.radius = std::ceil(r);
    s.reach = kCasterReach;
    s.texelSize = 2 * s.radius / static_cast<float>(s.mapSize);

    Vector3 dir = glm::length(lightDirection) > 1e-6f ? glm::normalize(lightDirection) : Vector3(0, -1, 0);
    Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    s.lightRotation = glm::lookAtLH(Vector3(0), dir, up);
    Vector3 centreWorld = eye + rotation * Vector3(0, 0, z);
    Vector3 c = Vector3(s.lightRotation * Vector4(centreWorld, 1));
    c.x = std::floor(c.x / s.texelSize) * s.texelSize;
    c.y = std::floor(c.y / s.texelSize) * s.texelSize;
    s.centre = c;
    Matrix4 proj = glm::orthoLH_NO(c.x - s.radius, c.x + s.radius, c.y - s.radius, c.y + s.radius,
                                   c.z - s.radius - s.reach, c.z + s.radius);
    s.viewProj = proj * s.lightRotation;
    return s;
}

} // namespace engine
