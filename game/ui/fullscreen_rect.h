#pragma once

#include <cstdint>
#include <functional>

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
    // Seconds of the fade to black before a scene is left (from clear; less from part way).
    float fadeOutTime = 0.35f;

    // Sets the overlay's alpha to floor(clamp(alpha, 0, 1) * 255). Ignored while a fade out
    // runs: the scene that is left no longer decides.
    static void SetFadeAlpha(float alpha);
    static uint8_t AlphaByte(float alpha);
    // Fades to black on unscaled time, then runs `then` (loading the next scene). A second call
    // while fading keeps the fade and replaces what follows. False (nothing started) without an
    // overlay, with reduced motion or a zero fade time: the caller goes on at once.
    static bool FadeOutThen(std::function<void()> then);
    static bool fadingOut();

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Apply();
    std::function<void()> m_then;
    float m_fadeOut = -1; // opacity of a running fade out, -1 when none
};
