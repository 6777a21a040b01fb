#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

// A picture that pops in: PlayAni() grows it from `startScale` to `endScale` and fades it from
// `startAlpha` to `endAlpha` over `animTime` seconds.
class AniOverlay : public engine::Behaviour {
public:
    float animTime = 0.5f;
    engine::Vector2 startScale{0, 0}, endScale{1, 1};
    float startAlpha = 0, endAlpha = 1;

    void PlayAni();
    // The look at a share t (0..1) of the way.
    void ApplyAt(float t);

private:
    engine::Routine Animate();
};
