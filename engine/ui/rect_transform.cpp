/*
 * Resolves a widget's anchors, pivot and scale into rectangles. placement() climbs through
 * parentRect() until it reaches the canvas, then PlaceIn resolves one level at a time on the way
 * back down. Both canvasRect() and screenRect() read that result. Nothing is cached, so an anchor
 * changed now counts at the next call, and each call costs the depth of the chain.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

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

RectTransform::Placement RectTransform::Placement::ScaledAboutCentre(float f) const {
    Rect v = visual();
    Vector2 c = v.center();
    Placement out = *this;
    out.scale = scale * f;
    // A point drawn at p now lands at c + (p - c) * f, so the centre stays put. The layout
    // rectangle is left as it was.
    out.offset = c + (offset - c) * f;
    return out;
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
    // PlaceIn adds the anchor span back. With anchors 0 and 1 in a parent 400 wide, a size of 300
    // stores -100.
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

RectTransform::Placement RectTransform::PlaceIn(const Placement& parentPlace) const {
    const Rect& parent = parentPlace.layout;
    Vector2 pmin(parent.x, parent.y), psize(parent.width, parent.height);
    Vector2 amin = pmin + psize * anchorMin, amax = pmin + psize * anchorMax;
    Vector2 sz = (amax - amin) + sizeDelta;
    Vector2 pivotPos = amin + (amax - amin) * pivot + anchoredPosition;
    // With a parent from 0 to 200, anchors and pivot at 0.5, position 10 and sizeDelta 100, the
    // pivot lands at 110 and the left edge at 60.
    Vector2 lo = pivotPos - sz * pivot;
    Placement out;
    out.layout = {lo.x, lo.y, sz.x, sz.y};
    Vector3 s3 = transform().localScale();
    // The sign is dropped, so a mirrored object keeps a rectangle of positive scale.
    Vector2 k(std::fabs(s3.x), std::fabs(s3.y));
    out.scale = parentPlace.scale * k;
    // This offset holds the pivot still: at 110 with k 0.5 it is 55, and 110 * 0.5 + 55 is 110
    // again. The parent's map is applied after it.
    out.offset = parentPlace.scale * (pivotPos - pivotPos * k) + parentPlace.offset;
    return out;
}

RectTransform::Placement RectTransform::placement() const {
    Placement parent;
    if (RectTransform* p = parentRect())
        parent = p->placement();
    else if (Canvas* c = canvas())
        parent.layout = c->rootRect();
    return PlaceIn(parent);
}

Rect RectTransform::canvasRect() const {
    return placement().layout;
}

Rect RectTransform::screenRect() const {
    Rect r = placement().visual();
    Canvas* c = canvas();
    float s = c ? c->scaleFactor() : 1.0f;
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

} // namespace engine
