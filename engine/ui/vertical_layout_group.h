#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Stacks the active children top to bottom with spacing and padding; children keep their
// heights and, with childControlWidth, span the width. With fitHeight this widget's height
// becomes what the children need (a scroll list's content).
class VerticalLayoutGroup : public Component {
public:
    float spacing = 8;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    bool childControlWidth = true;
    bool fitHeight = false;

    void Apply();
};

} // namespace engine
