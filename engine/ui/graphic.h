#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Draw2D;

// A visible widget. raycastTarget makes it catch pointers (and keep them from the 3D world).
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    // Tint set by a button's look; multiplies the colour.
    Color tint{1, 1, 1, 1};
    // Opacity of the groups around it (canvas groups, a disabled button), set while drawing.
    float groupAlpha = 1;
    Color drawColor() const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * groupAlpha};
    }

    // Draws into `rect` (screen pixels); `scale` is pixels per canvas unit.
    virtual void Draw(Draw2D& out, const Rect& rect, float scale) = 0;
};

} // namespace engine
