#include "game/ui/fullscreen_rect.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/ui/graphic.h"

STALLORA_REFLECT(FullscreenRect) {}

uint8_t FullscreenRect::AlphaByte(float alpha) {
    return static_cast<uint8_t>(std::floor(engine::Clamp01(alpha) * 255.0f));
}

void FullscreenRect::SetFadeAlpha(float alpha) {
    if (instance) instance->color.a = AlphaByte(alpha);
}

void FullscreenRect::Awake() {
    if (!instance.Claim(this)) return;
    color = {0, 0, 0, 255};
    Apply();
}

void FullscreenRect::OnDestroy() {
    instance.Release(this);
}

void FullscreenRect::LateUpdate() {
    if (!(color == currentColor)) Apply();
}

void FullscreenRect::Apply() {
    currentColor = color;
    if (auto* picture = gameObject()->GetComponent<engine::Graphic>()) {
        picture->color = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
        // A clear overlay must not swallow the clicks meant for the menus under it.
        picture->raycastTarget = color.a > 0;
    }
}
