#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;

// The rectangle of a widget inside its parent's rectangle, in canvas units (y up). Anchors are
// fractions of the parent; the pivot is the fraction of this rectangle that anchoredPosition
// places. Anchors apart stretch with the parent; sizeDelta is then added to that span.
// The object's transform scale (x and y) shrinks or grows the widget and everything inside it
// about its pivot without changing the layout: motion and fitting use it, pointers follow it.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    // A scale about the centre that is only drawn (motion such as a dialog popping open):
    // pointers and the layout ignore it. Not stored in content.
    float motionScale = 1;

    // Where a widget ends up: its layout rectangle (canvas units) and the map that the scales
    // of it and its parents make of it (visual point = layout point * scale + offset).
    struct Placement {
        Rect layout;
        Vector2 scale{1, 1};
        Vector2 offset{0, 0};
        Rect visual() const {
            return {layout.x * scale.x + offset.x, layout.y * scale.y + offset.y, layout.width * scale.x,
                    layout.height * scale.y};
        }
        // The same map followed by a scale of `f` about the centre of the visual rectangle.
        Placement ScaledAboutCentre(float f) const;
    };

    // Fills the parent: anchors at the corners, no size difference.
    void StretchToParent();
    void SetSizeWithCurrentAnchors(bool vertical, float size);

    // This rectangle in the canvas's units, relative to the canvas's lower-left corner, before
    // any scale (the layout).
    Rect canvasRect() const;
    // This rectangle in screen pixels, as drawn (scales applied).
    Rect screenRect() const;
    Vector2 size() const { return {canvasRect().width, canvasRect().height}; }
    // The canvas this widget belongs to (nearest above it), or none.
    Canvas* canvas() const;
    RectTransform* parentRect() const;

    // This widget placed inside a parent placed as given.
    Placement PlaceIn(const Placement& parent) const;
    // This widget placed from the canvas down.
    Placement placement() const;
    // The scale the widget is drawn at relative to its layout (product of the scales above).
    float visualScale() const { return placement().scale.y; }
};

} // namespace engine
