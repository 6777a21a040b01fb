#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Keeps a widget inside its parent's rectangle: when the window is too narrow or too low for
// it, the widget (with everything in it) is scaled down about its pivot until it fits with
// `margin` to spare on each side, never up. Dialog panels carry it, so every dialog fits any
// window. `margin` also leaves room for parts that stick out (a title ribbon, a close button).
class ScaleToFit : public Component {
public:
    Vector2 margin{24, 64};

    // The scale that fits a size into a room with the margin (at most 1).
    static float FitScale(Vector2 size, Vector2 room, Vector2 margin);

    void Awake() override;
    void LateUpdate() override;

private:
    void Fit();
};

} // namespace engine
