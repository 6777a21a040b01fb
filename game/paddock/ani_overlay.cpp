/*
 * Plays the pop-in as a coroutine that turns elapsed frame time into a share of `animTime` and
 * hands it to ApplyAt, which blends scale and alpha linearly.
 */
#include "game/paddock/ani_overlay.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/reflect.h"
#include "engine/ui/image.h"

STALLORA_REFLECT(AniOverlay) {
    t.Field("animTime", &AniOverlay::animTime);
    t.Field("startScale", &AniOverlay::startScale);
    t.Field("endScale", &AniOverlay::endScale);
    t.Field("startAlpha", &AniOverlay::startAlpha);
    t.Field("endAlpha", &AniOverlay::endAlpha);
    t.Op("PlayAni", &AniOverlay::PlayAni);
}

void AniOverlay::ApplyAt(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const engine::Vector2 s = startScale + (endScale - startScale) * t;
    transform().SetLocalScale({s.x, s.y, 0});
    if (auto* image = gameObject()->GetComponent<engine::Image>())
        image->color = engine::Color{1, 1, 1, startAlpha + (endAlpha - startAlpha) * t};
}

void AniOverlay::PlayAni() {
    StopAllCoroutines();
    StartCoroutine(Animate());
}

engine::Routine AniOverlay::Animate() {
    for (float elapsed = 0; elapsed < animTime; elapsed += engine::Time::deltaTime) {
        ApplyAt(animTime > 0 ? elapsed / animTime : 1);
        co_await engine::NextFrame();
    }
    // The loop stops at the first frame at or past `animTime`, so its last share stays below 1;
    // this lands exactly on the end look, also when `animTime` is 0.
    ApplyAt(1);
}
