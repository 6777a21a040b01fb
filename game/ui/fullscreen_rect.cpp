#include "game/ui/fullscreen_rect.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_motion.h"

STALLORA_REFLECT(FullscreenRect) {
    t.Field("fadeOutTime", &FullscreenRect::fadeOutTime);
}

uint8_t FullscreenRect::AlphaByte(float alpha) {
    return static_cast<uint8_t>(std::floor(engine::Clamp01(alpha) * 255.0f));
}

void FullscreenRect::SetFadeAlpha(float alpha) {
    if (instance && instance->m_fadeOut < 0) instance->color.a = AlphaByte(alpha);
}

bool FullscreenRect::FadeOutThen(std::function<void()> then) {
    FullscreenRect* self = instance.get();
    if (!self || !self->isActiveAndEnabled() || self->fadeOutTime <= 0 || engine::UiMotion::reducedMotion)
        return false;
    if (self->m_fadeOut < 0) self->m_fadeOut = self->color.a / 255.0f;
    self->m_then = std::move(then);
    return true;
}

bool FullscreenRect::fadingOut() {
    return instance && instance->m_fadeOut >= 0;
}

void FullscreenRect::Update() {
    if (m_fadeOut < 0) return;
    m_fadeOut = std::min(1.0f, m_fadeOut + engine::UiMotion::DeltaTime() / fadeOutTime);
    color.a = AlphaByte(m_fadeOut);
    if (m_fadeOut < 1) return;
    // Black: the next scene takes over the overlay (its level fades in from here).
    m_fadeOut = -1;
    if (auto then = std::exchange(m_then, nullptr)) then();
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
    // A pausing dialog holds the fade where it is; the dialog itself must stay usable.
    if (auto* picture = gameObject()->GetComponent<engine::Graphic>())
        picture->raycastTarget = currentColor.a > 0 && engine::Time::timeScale > 0;
}

void FullscreenRect::Apply() {
    currentColor = color;
    if (auto* picture = gameObject()->GetComponent<engine::Graphic>()) {
        picture->color = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
        // A clear overlay must not swallow the clicks meant for the menus under it.
        picture->raycastTarget = color.a > 0;
    }
}
