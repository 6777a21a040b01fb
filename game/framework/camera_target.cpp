/*
 * Turns an anchor object into the pose a camera should take, computed from the present state on
 * each call. A targetCamera overrides everything else; otherwise the offset is added to the
 * object's position and FitDistance pulls the result back in narrow windows.
 */
#include "game/framework/camera_target.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"

STALLORA_REFLECT(CameraTarget) {
    t.Field("rotation", &CameraTarget::rotation);
    t.Field("offset", &CameraTarget::offset);
    t.Field("targetCamera", &CameraTarget::targetCamera);
    t.Field("fadeSpeedTo", &CameraTarget::fadeSpeedTo);
    t.Field("fadeSpeedFrom", &CameraTarget::fadeSpeedFrom);
    t.Field("fitAspect", &CameraTarget::fitAspect);
    t.Field("fitDepth", &CameraTarget::fitDepth);
}

float CameraTarget::FitDistance(float aspect) const {
    // Written as !(aspect > 0) so that NaN is turned away as well as zero and negative values.
    if (fitAspect <= 0 || fitDepth <= 0 || !(aspect > 0) || aspect >= fitAspect) return 0;
    // The seen width grows with the distance; beyond three times as far the fog takes it.
    return fitDepth * (std::min(fitAspect / aspect, 3.0f) - 1);
}

engine::Vector3 CameraTarget::GetPosition() const {
    if (const engine::Camera* cam = targetCamera.get()) return cam->transform().position();
    const engine::Vector3 at = transform().position() + offset;
    const int w = engine::Device::screenWidth(), h = engine::Device::screenHeight();
    const float back = h > 0 ? FitDistance(static_cast<float>(w) / static_cast<float>(h)) : 0;
    if (back <= 0) return at;
    return at - (engine::Euler(rotation) * engine::Vector3(0, 0, 1)) * back;
}

engine::Vector3 CameraTarget::GetRotation() const {
    if (const engine::Camera* cam = targetCamera.get()) return cam->transform().eulerAngles();
    return rotation;
}
