#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// The root of a widget tree drawn over the 3D picture. Canvases with a higher sortingOrder draw
// later (on top) and get pointer events first. With scaleWithScreenSize the canvas's units
// follow referenceResolution: the scale blends width and height ratios by matchWidthOrHeight
// (0 = width only, 1 = height only).
class Canvas : public Component {
public:
    int sortingOrder = 0;
    bool scaleWithScreenSize = true;
    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas's own rectangle in its units (0, 0, width, height).
    Rect rootRect() const;
    // Active canvases that lie in no other canvas (scene roots, or carried by scene objects),
    // bottom first.
    static std::vector<Canvas*> Sorted();
};

} // namespace engine
