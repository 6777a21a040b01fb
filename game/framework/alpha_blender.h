#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/data/enum_list.h"

namespace engine {
class BoxCollider;
class MeshRenderer;
} // namespace engine

#define STALLORA_ALPHA_MODES(X, R)                                                                           \
    X(Pulse, 0)                                                                                              \
    X(CameraFade, 1)
STALLORA_ENUM_CLASS(AlphaMode, STALLORA_ALPHA_MODES);

// Fades a mesh in and out: pulsing, or by the camera's distance to the object's box collider
// (hidden when the camera comes close).
class AlphaBlender : public engine::Component {
public:
    AlphaMode mode = AlphaMode::Pulse;
    float alpha = 1;
    // Pulse: change of alpha per frame.
    float pulseDelta = 0.01f;
    // Below this the mesh is not drawn.
    float minAlpha = 0.01f;
    // Camera fade: squared distances of fully hidden and fully shown.
    float minSqDist = 15;
    float maxSqDist = 60;

    void Start() override;
    void Update() override;

private:
    float SquaredCameraDistance();
    engine::Ref<engine::MeshRenderer> m_renderer;
    engine::Ref<engine::BoxCollider> m_box;
    bool m_toldNoBox = false;
};
