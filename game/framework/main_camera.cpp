/*
 * Looks up the engine's main camera afresh on each call and forwards to it, so no pointer is kept
 * across scene changes. Without a camera, the calls return null, false or the screen size.
 */
#include "game/framework/main_camera.h"

#include "engine/core/game_object.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"

using engine::Camera;

engine::Transform* MainCamera::GetTransform() {
    Camera* cam = Camera::main();
    return cam ? &cam->transform() : nullptr;
}

bool MainCamera::ScreenPointToRay(engine::Vector2 screen, engine::Vector3& origin,
                                  engine::Vector3& direction) {
    Camera* cam = Camera::main();
    // The outputs stay untouched on failure, so callers must test the result before reading them.
    if (!cam) return false;
    const engine::Ray r = cam->ScreenPointToRay(screen);
    origin = r.origin;
    direction = r.direction;
    return true;
}

bool MainCamera::WorldToViewportPoint(const engine::Vector3& world, engine::Vector3& viewport) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    viewport = cam->WorldToViewportPoint(world);
    return true;
}

engine::Vector2 MainCamera::PixelSize() {
    if (Camera* cam = Camera::main()) {
        const engine::Rect r = cam->pixelRect();
        // A camera with an empty rectangle also falls through to the screen size, which spares
        // callers a zero divisor from that source.
        if (r.width > 0 && r.height > 0) return {r.width, r.height};
    }
    return {static_cast<float>(engine::Device::screenWidth()),
            static_cast<float>(engine::Device::screenHeight())};
}
