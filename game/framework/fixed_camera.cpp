/*
 * Passes requests to switch to this object's view, or back to the overview, on to the scene's
 * CameraControl, as a fade or as an instant cut. It keeps no state of its own, and without a
 * camera control both calls log a warning and do nothing.
 */
#include "game/framework/fixed_camera.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/framework/camera_control.h"

STALLORA_ENUM_NAMES(FixedCameraTransition, STALLORA_FIXED_CAMERA_TRANSITIONS);

STALLORA_REFLECT(FixedCamera) {
    t.Op("Activate", &FixedCamera::Activate);
    t.Op("Deactivate", &FixedCamera::Deactivate);
}

namespace {
CameraControl* Control() {
    CameraControl* cc = CameraControl::GetInstance();
    if (!cc) engine::Log::Warning("fixed camera: no camera control in the scene");
    return cc;
}
} // namespace

void FixedCamera::Activate(FixedCameraTransition transition) {
    CameraControl* cc = Control();
    if (!cc) return;
    // The fade hands over the whole object, while the cut needs the CameraTarget component itself
    // and so looks it up first.
    if (transition == FixedCameraTransition::Fade)
        cc->SetTarget(gameObject());
    else if (auto* own = gameObject()->GetComponent<CameraTarget>())
        cc->InstantlySetTarget(own);
    else
        engine::Log::Warningf("fixed camera '{}' has no camera target", name());
}

void FixedCamera::Deactivate(FixedCameraTransition transition) {
    CameraControl* cc = Control();
    if (!cc) return;
    // A cut back goes to the move target; if none is set, the camera stays as it is.
    if (transition == FixedCameraTransition::Fade)
        cc->Overview();
    else if (cc->moveTarget)
        cc->InstantlySetTarget(cc->moveTarget.get());
}
