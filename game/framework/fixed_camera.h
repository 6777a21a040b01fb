#pragma once

#include "engine/core/component.h"
#include "engine/data/enum_list.h"

#define STALLORA_FIXED_CAMERA_TRANSITIONS(X, R)                                                              \
    X(Fade, 0)                                                                                               \
    X(NoFade, 1)
STALLORA_ENUM_CLASS(FixedCameraTransition, STALLORA_FIXED_CAMERA_TRANSITIONS);

// Lets its object (which carries a CameraTarget) switch the camera to itself and back.
class FixedCamera : public engine::Component {
public:
    void Activate(FixedCameraTransition transition);
    void Deactivate(FixedCameraTransition transition);
};
