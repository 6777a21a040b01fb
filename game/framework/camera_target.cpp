#include "game/framework/camera_target.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#if __has_include("engine/render/camera.h")
#include "engine/render/camera.h"
#define HAVE_CAMERA 1
#endif

STALLORA_REFLECT(CameraTarget) {
    t.Field("rotation", &CameraTarget::rotation);
    t.Field("offset", &CameraTarget::offset);
#ifdef HAVE_CAMERA
    t.Field("targetCamera", &CameraTarget::targetCamera);
#endif
    t.Field("fadeSpeedTo", &CameraTarget::fadeSpeedTo);
    t.Field("fadeSpeedFrom", &CameraTarget::fadeSpeedFrom);
}

engine::Vector3 CameraTarget::GetPosition() const {
#ifdef HAVE_CAMERA
    if (const engine::Camera* cam = targetCamera.get()) return cam->transform().position();
#endif
    return transform().position() + offset;
}

engine::Vector3 CameraTarget::GetRotation() const {
#ifdef HAVE_CAMERA
    if (const engine::Camera* cam = targetCamera.get()) return cam->transform().eulerAngles();
#endif
    return rotation;
}
