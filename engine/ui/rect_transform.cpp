#include "engine/ui/rect_transform.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/ui/canvas.h"

namespace engine {

STALLORA_REFLECT(RectTransform) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
    t.Op("StretchToParent", &RectTransform::StretchToParent);
}

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

void RectTransform::SetSizeWithCurrentAnchors(bool vertical, float size) {
    Rect parent = parentRect() ? parentRect()->canvasRect() : (canvas() ? canvas()->rootRect() : Rect{});
    int axis = vertical ? 1 : 0;
    float span = (anchorMax[axis] - anchorMin[axis]) * (vertical ? parent.height : parent.width);
    sizeDelta[axis] = size - span;
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    if (!p) return nullptr;
    // A canvas is the root of its widgets: its own rectangle is the screen's.
    if (p->gameObject()->GetComponent<Canvas>()) return nullptr;
    return p->gameObject()->GetComponent<RectTransform>();
}

Canvas* RectTransform::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

Rect RectTransform::canvasRect() const {
    // The chain up to the canvas once, then placed from the top down.
    std::array<const RectTransform*, 32> chain;
    size_t n = 0;
    const RectTransform* r = this;
    for (; r && n < chain.size(); r = r->parentRect()) chain[n++] = r;
    Rect rect;
    if (r)
        rect = r->canvasRect(); // deeper than 32 levels: the rest the same way
    else if (Canvas* c = chain[n - 1]->canvas())
        rect = c->rootRect();
    while (n > 0) rect = chain[--n]->RectIn(rect);
    return rect;
}

Rect RectTransform::RectIn(const Rect& parent) const {
    Vector2 pmin(parent.x, parent.y), psize(parent.width, parent.height);
    Vector2 amin = pmin + psize * anchorMin, amax = pmin + psize * anchorMax;
    Vector2 sz = (amax - amin) + sizeDelta;
    Vector2 pivotPos = amin + (amax - amin) * pivot + anchoredPosition;
    Vector2 lo = pivotPos - sz * pivot;
    return {lo.x, lo.y, sz.x, sz.y};
}

Rect RectTransform::screenRect() const {
    Rect r = canvasRect();
    Canvas* c = canvas();
    float s = c ? c->scaleFactor() : 1.0f;
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

} // namespace engine
