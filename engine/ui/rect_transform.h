#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;

// The rectangle of a widget inside its parent's rectangle, in canvas units (y up). Anchors are
// fractions of the parent; the pivot is the fraction of this rectangle that anchoredPosition
// places. Anchors apart stretch with the parent; sizeDelta is then added to that span.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // Fills the parent: anchors at the corners, no size difference.
    void StretchToParent();
    void SetSizeWithCurrentAnchors(bool vertical, float size);

    // This rectangle in the canvas's units, relative to the canvas's lower-left corner.
    Rect canvasRect() const;
    // This rectangle placed in a parent rectangle (both in canvas units). Walks over a widget
    // tree hand each child its parent's rectangle instead of asking canvasRect() at every level.
    Rect RectIn(const Rect& parent) const;
    // This rectangle in screen pixels.
    Rect screenRect() const;
    Vector2 size() const { return {canvasRect().width, canvasRect().height}; }
    // The canvas this widget belongs to (nearest above it), or none.
    Canvas* canvas() const;
    RectTransform* parentRect() const;
};

} // namespace engine
