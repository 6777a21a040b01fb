#pragma once

#include "engine/core/math.h"

namespace engine {
class Transform;
}

// The main camera as the framework needs it, with what to do when a scene has none; keeps the
// renderer's header out of the framework's headers.
struct MainCamera {
    // The camera's transform, or none.
    static engine::Transform* GetTransform();
    // Ray from the camera through a screen point (pixels, origin bottom-left); false without a camera.
    static bool ScreenPointToRay(engine::Vector2 screen, engine::Vector3& origin, engine::Vector3& direction);
    // x, y across the camera's rectangle (0..1), z the depth; false without a camera.
    static bool WorldToViewportPoint(const engine::Vector3& world, engine::Vector3& viewport);
    // The camera's width and height in pixels, or the screen's without a camera.
    static engine::Vector2 PixelSize();
};
