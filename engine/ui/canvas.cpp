#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/device.h"

namespace engine {

STALLORA_REFLECT(Canvas) {
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize);
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

float Canvas::scaleFactor() const {
    if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    float w = static_cast<float>(Device::screenWidth()) / referenceResolution.x;
    float h = static_cast<float>(Device::screenHeight()) / referenceResolution.y;
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blend in log space so that a screen twice as wide and half as high keeps scale 1 at 0.5.
    float s = std::exp2(std::log2(std::max(w, 1e-3f)) * (1 - m) + std::log2(std::max(h, 1e-3f)) * m);
    return std::max(s, 1e-3f);
}

Rect Canvas::rootRect() const {
    float s = scaleFactor();
    return {0, 0, static_cast<float>(Device::screenWidth()) / s,
            static_cast<float>(Device::screenHeight()) / s};
}

std::vector<Canvas*> Canvas::Sorted() {
    std::vector<Canvas*> out;
    if (World* w = World::current())
        for (Canvas* c : w->FindObjectsOfType<Canvas>()) {
            // A canvas inside another one is part of it; one carried by a scene object (a name
            // on a board) is a screen canvas of its own.
            const Transform* up = c->gameObject()->transform().parent();
            while (up && !up->gameObject()->GetComponent<Canvas>()) up = up->parent();
            if (c->enabled() && c->gameObject()->activeInHierarchy() && !up) out.push_back(c);
        }
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

} // namespace engine
