#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/single.h"

// The full-screen fade overlay of the main scene: a picture over everything whose colour (and so
// its opacity) the levels set.
class FullscreenRect : public engine::Behaviour {
public:
    static inline engine::Single<FullscreenRect> instance;

    struct Color32 {
        uint8_t r = 0, g = 0, b = 0, a = 255;
        bool operator==(const Color32&) const = default;
    };
    Color32 color;
    Color32 currentColor{0, 0, 0, 0};

    // Sets the overlay's alpha to floor(clamp(alpha, 0, 1) * 255).
    static void SetFadeAlpha(float alpha);
    static uint8_t AlphaByte(float alpha);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Apply();
};
