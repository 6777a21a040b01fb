/*
 * Answers where a camera showing this target should stand and how it should be turned, either from
 * the linked camera's live transform or from this object's position and the stored angles.
 */
#include "game/framework/camera_target.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/render/camera.h"

STALLORA_REFLECT(CameraTarget) {
    t.Field("rotation", &CameraTarget::rotation);
    t.Field("offset", &CameraTarget::offset);
    t.Field("targetCamera", &CameraTarget::targetCamera);
    t.Field("fadeSpeedTo", &CameraTarget::fadeSpeedTo);
    t.Field("fadeSpeedFrom", &CameraTarget::fadeSpeedFrom);
}

engine::Vector3 CameraTarget::GetPosition() const {
    if (const engine::Camera* cam = targetCamera.get()) return cam->transform().position();
    // The offset is not turned with the object: at (2, 0, 5) the default offset gives (2, 1, 4)
    // whatever way the object faces.
    return transform().position() + offset;
}

engine::Vector3 CameraTarget::GetRotation() const {
    if (const engine::Camera* cam = targetCamera.get()) return cam->transform().eulerAngles();
    return rotation;
}
