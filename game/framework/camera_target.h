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
    // In a window narrower than fitAspect (width / height; 0: never), the pose steps back along
    // its view so that what lies fitDepth metres ahead keeps the width it shows at that aspect:
    // a tall window sees the whole farm as a wide one does.
    float fitAspect = 0;
    float fitDepth = 0;
    // How far the pose steps back at a window aspect (0 when it fits).
    float FitDistance(float aspect) const;

    // Evaluated on every call, so a moving anchor is tracked.
    engine::Vector3 GetPosition() const;
    engine::Vector3 GetRotation() const;
};
