#pragma once

#include "engine/core/component.h"

enum class FixedCameraTransition { Fade = 0, NoFade = 1 };

// Lets its object (which carries a CameraTarget) switch the camera to itself and back.
class FixedCamera : public engine::Component {
public:
    void Activate(FixedCameraTransition transition);
    void Deactivate(FixedCameraTransition transition);
};
