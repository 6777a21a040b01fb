#pragma once

#include "engine/core/component.h"

namespace engine {

class GameObject;

// Settings for a whole widget tree at once: its opacity, whether its widgets can be used, and
// whether it catches pointers at all. Groups nest: alphas multiply, and one group that says
// no is enough.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Whether every enabled group at or above `g` lets its widgets be used.
    static bool AllowsInteraction(const GameObject* g);
};

} // namespace engine
