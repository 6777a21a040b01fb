#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
}

// A camera pose anchored at its object: the object's position plus `offset` (world axes), looking
// along `rotation` (Euler degrees). With `targetCamera` set, that camera's present pose is used.
class CameraTarget : public engine::Component {
public:
    engine::Vector3 rotation{30, 40, 0};
    engine::Vector3 offset{0, 1, -1};
    engine::Ref<engine::Camera> targetCamera;
    // Fade speeds towards and away from this target; -1 leaves the choice to the other side.
    float fadeSpeedTo = -1;
    float fadeSpeedFrom = -1;

    // Evaluated on every call, so a moving anchor is tracked.
    engine::Vector3 GetPosition() const;
    engine::Vector3 GetRotation() const;
};
