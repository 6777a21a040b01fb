/*
 * Turns a camera's pose, lens and screen rectangle into matrices and maps points between world,
 * viewport and screen space. Results are worked out afresh from the public fields, the transform
 * and the current screen size, so nothing has to be invalidated when one of them changes. Screen
 * conversions pass through viewport space, which leaves the perspective maths to two methods that
 * undo each other.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/device.h"

namespace engine {

STALLORA_ENUM(CameraClearFlags, {{"Skybox", CameraClearFlags::Skybox},
                                 {"SolidColor", CameraClearFlags::SolidColor},
                                 {"Depth", CameraClearFlags::Depth},
                                 {"Nothing", CameraClearFlags::Nothing}});

STALLORA_REFLECT(Camera) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("clearFlags", &Camera::clearFlags);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("cullingMask", &Camera::cullingMask);
    t.Field("depth", &Camera::depth);
    t.Field("rect", &Camera::rect);
    t.Field("layerCullDistances", &Camera::layerCullDistances);
}

// A negative or missing layer, or an entry of 0 or less, gives the far plane. With a far plane of
// 1000, an entry of 1500 gives 1000.
float Camera::CullDistance(int layer) const {
    if (layer >= 0 && layer < static_cast<int>(layerCullDistances.size()) && layerCullDistances[layer] > 0)
        return std::min(layerCullDistances[layer], farClipPlane);
    return farClipPlane;
}

// The lowest depth wins; the strict comparison keeps the camera found earlier when depths are
// equal.
Camera* Camera::main() {
    World* w = World::current();
    if (!w) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : w->FindObjectsOfType<Camera>())
        if (c->enabled() && c->gameObject()->tag == "MainCamera" && (!best || c->depth < best->depth))
            best = c;
    return best;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (World* w = World::current())
        for (Camera* c : w->FindObjectsOfType<Camera>())
            if (c->enabled()) out.push_back(c);
    // The stable sort keeps cameras of equal depth in the order they were found.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Device::screenWidth()), h = static_cast<float>(Device::screenHeight());
    // At least one pixel each way, as aspect() and ScreenToViewportPoint divide by these sizes.
    return {rect.x * w, rect.y * h, std::max(1.0f, rect.width * w), std::max(1.0f, rect.height * h)};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.width / r.height;
}

Matrix4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(fieldOfView * Deg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Scale is left out, so a scaled parent does not stretch the view.
    Matrix4 m = glm::translate(Matrix4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(m);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
    Vector4 v = worldToCameraMatrix() * Vector4(p, 1);
    Vector4 c = projectionMatrix() * v;
    // A point level with the eye has w near 0, and this avoids the division by zero. Behind the
    // eye w is negative and x and y come out mirrored, so callers must check z.
    float w = std::abs(c.w) < 1e-6f ? 1e-6f : c.w;
    return {(c.x / w) * 0.5f + 0.5f, (c.y / w) * 0.5f + 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& p) const {
    // A point at distance z along the view axis through the viewport point.
    float tanHalf = std::tan(fieldOfView * Deg2Rad * 0.5f);
    // With a 60 degree view, aspect 2, viewport (1, 0.5) and z 10, x is 0.577 * 2 * 10 = 11.5 and
    // y is 0.
    Vector3 local((p.x * 2 - 1) * tanHalf * aspect() * p.z, (p.y * 2 - 1) * tanHalf * p.z, p.z);
    return transform().position() + transform().rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& p) const {
    Rect r = pixelRect();
    return {(p.x - r.x) / r.width, (p.y - r.y) / r.height, p.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& p) const {
    Rect r = pixelRect();
    return {r.x + p.x * r.width, r.y + p.y * r.height, p.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const {
    return ViewportToScreenPoint(WorldToViewportPoint(p));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& p) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(p));
}

Ray Camera::ViewportPointToRay(const Vector2& viewport) const {
    Vector3 eye = transform().position();
    Vector3 far = ViewportToWorldPoint({viewport.x, viewport.y, 1});
    Vector3 dir = glm::normalize(far - eye);
    // The ray starts on the near plane, not at the eye.
    return {ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane}), dir};
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    Vector3 v = ScreenToViewportPoint({screen.x, screen.y, 0});
    return ViewportPointToRay({v.x, v.y});
}

} // namespace engine
