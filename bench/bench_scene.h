#pragma once

// Pieces the benchmark scenes share.

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"

namespace bench {

// The main camera at a pose, and a sun.
inline void AddCameraAndSun(engine::Vector3 position, engine::Vector3 euler, float farClip) {
    engine::GameObject* cam = engine::GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition(position);
    cam->transform().SetEulerAngles(euler);
    cam->AddComponent<engine::Camera>()->farClipPlane = farClip;
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform().SetEulerAngles({50, 30, 0});
    sun->AddComponent<engine::Light>();
}

} // namespace bench
