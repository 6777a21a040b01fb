/*
 * Recomputes the fitting scale on waking and again in each LateUpdate, so a resized parent or
 * widget is followed.
 */
#include "engine/ui/scale_to_fit.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

STALLORA_REFLECT(ScaleToFit) {
    t.Field("margin", &ScaleToFit::margin);
}

float ScaleToFit::FitScale(Vector2 size, Vector2 room, Vector2 margin) {
    if (size.x <= 0 || size.y <= 0) return 1;
    // A 600 by 400 widget in a 500 by 800 room with margins 24 and 64 gets 452 / 600, about 0.75,
    // from the tighter axis.
    float kx = (room.x - 2 * margin.x) / size.x, ky = (room.y - 2 * margin.y) / size.y;
    return std::clamp(std::min(kx, ky), 0.05f, 1.0f);
}

void ScaleToFit::Awake() {
    Fit();
}

void ScaleToFit::LateUpdate() {
    Fit();
}

void ScaleToFit::Fit() {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    Rect room;
    if (RectTransform* p = rt->parentRect())
        room = p->canvasRect();
    else if (Canvas* c = rt->canvas())
        room = c->rootRect();
    else
        return;
    // The layout size ignores this object's scale, so the scale written below does not feed back
    // into the next fit.
    Rect own = rt->canvasRect();
    float k = FitScale({own.width, own.height}, {room.width, room.height}, margin);
    Vector3 s = transform().localScale();
    if (s.x != k || s.y != k) transform().SetLocalScale({k, k, s.z});
}

} // namespace engine
