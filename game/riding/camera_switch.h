#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/ui/event_listener.h"

namespace engine {
class Camera;
}

// The rig's views: 0 the rider's eyes (rider hidden), 1 following behind (rider shown). The
// choice holds for later rides of the run.
class CameraSwitch : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Camera>> cameras;
    static inline int activeCamIndex = 0;

    void OnNextCam(const EventInfo& info);
    void Apply();
    void Start() override;

private:
    engine::Routine ApplyAtEndOfFrame();
};
