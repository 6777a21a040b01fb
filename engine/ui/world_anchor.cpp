/*
 * Projects a world point through the main camera and turns the result into an anchored position, a
 * scale and a visibility state. Position and scale are written only while the point is visible;
 * otherwise the widget keeps its last ones. Visibility goes through a CanvasGroup, so the object
 * itself stays active.
 */
#include "engine/ui/world_anchor.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

STALLORA_REFLECT(WorldAnchor) {
    t.Field("target", &WorldAnchor::target);
    t.Field("offset", &WorldAnchor::offset);
    t.Field("referenceDistance", &WorldAnchor::referenceDistance);
    t.Field("worldWidth", &WorldAnchor::worldWidth);
    t.Field("minScale", &WorldAnchor::minScale);
    t.Field("maxScale", &WorldAnchor::maxScale);
    t.Field("maxDistance", &WorldAnchor::maxDistance);
}

void WorldAnchor::Place() {
    auto* rect = gameObject()->GetComponent<RectTransform>();
    Camera* cam = Camera::main();
    Canvas* canvas = rect ? rect->canvas() : nullptr;
    bool visible = false;
    if (rect && cam && canvas && target) {
        Vector3 world = target->transform().position() + offset;
        Vector3 screen = cam->WorldToScreenPoint(world);
        float distance = screen.z;
        // A missing rect, camera, canvas or target skips this test and leaves visible false, so
        // those cases hide the widget too.
        visible = distance > cam->nearClipPlane && distance <= maxDistance;
        if (visible) {
            // Screen pixels to the canvas's units, from its lower-left corner.
            float s = canvas->scaleFactor();
            rect->anchorMin = rect->anchorMax = Vector2(0, 0);
            rect->anchoredPosition = Vector2(screen.x / s, screen.y / s);
            float k = 1;
            if (worldWidth > 0 && rect->sizeDelta.x > 0) {
                // Projecting both ends of a segment along the camera's right axis measures the
                // width in pixels: 300 pixels at canvas scale 1.5 are 200 units, so a widget 400
                // wide gets k = 0.5. std::clamp needs minScale <= maxScale.
                Vector3 side = cam->transform().right() * (worldWidth * 0.5f);
                Vector3 a = cam->WorldToScreenPoint(world - side), b = cam->WorldToScreenPoint(world + side);
                float pixels = glm::length(Vector2(b.x - a.x, b.y - a.y));
                k = std::clamp(pixels / s / rect->sizeDelta.x, minScale, maxScale);
            } else if (referenceDistance > 0) {
                // Inverse to distance: a reference of 10 seen from 20 gives 0.5.
                k = std::clamp(referenceDistance / distance, minScale, maxScale);
            }
            gameObject()->transform().SetLocalScale(Vector3(k, k, 1));
        }
    }
    m_onScreen = visible;
    auto* group = gameObject()->GetComponent<CanvasGroup>();
    // Added on the first placement if missing; later calls find it again.
    if (!group) group = gameObject()->AddComponent<CanvasGroup>();
    group->alpha = visible ? 1.0f : 0.0f;
    group->blocksRaycasts = visible;
    group->interactable = visible;
}

} // namespace engine
