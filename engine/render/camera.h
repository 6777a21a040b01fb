#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/ray.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// Draws the layers in its culling mask from its object's pose (looking along +z). Screen points
// are pixels with the origin bottom-left; viewport points run 0..1 over the camera's rectangle;
// the z of both is the distance in front of the camera in world units.
class Camera : public Component {
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    int cullingMask = -1;  // bit per layer
    float depth = 0;       // lower draws first
    Rect rect{0, 0, 1, 1}; // part of the screen, 0..1
    // Per-layer culling distances; 0 (or a missing entry) means the far plane.
    std::vector<float> layerCullDistances;

    void SetRenderDistances(const std::vector<float>& distances) { layerCullDistances = distances; }
    float CullDistance(int layer) const;

    // The first enabled camera tagged "MainCamera", else none.
    static Camera* main();
    // Enabled cameras on active objects, by depth.
    static std::vector<Camera*> allCameras();

    Rect pixelRect() const;
    float aspect() const;
    Matrix4 projectionMatrix() const;
    Matrix4 worldToCameraMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& p) const;
    Vector3 ScreenToWorldPoint(const Vector3& p) const;
    Vector3 WorldToViewportPoint(const Vector3& p) const;
    Vector3 ViewportToWorldPoint(const Vector3& p) const;
    Vector3 ScreenToViewportPoint(const Vector3& p) const;
    Vector3 ViewportToScreenPoint(const Vector3& p) const;
    Ray ScreenPointToRay(const Vector2& screen) const;
    Ray ViewportPointToRay(const Vector2& viewport) const;
};

} // namespace engine
