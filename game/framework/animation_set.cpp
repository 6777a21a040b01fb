/*
 * Registers the fields of clips and sets for reflection and draws one clip of a set at random by
 * weight.
 */
#include "game/framework/animation_set.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/random.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"

STALLORA_REFLECT(AnimationInstance) {
    t.Field("animName", &AnimationInstance::animName);
    t.Field("speed", &AnimationInstance::speed);
    t.Field("weight", &AnimationInstance::weight);
    t.Field("sound", &AnimationInstance::sound);
    t.Field("volume", &AnimationInstance::volume);
}

STALLORA_REFLECT(AnimationSet) {
    t.Field("identifier", &AnimationSet::identifier);
    t.Field("anims", &AnimationSet::anims);
}

const AnimationInstance* AnimationSet::GetRandomAni() const {
    if (anims.empty()) {
        engine::Log::Error("no animations defined in this set");
        return nullptr;
    }
    // Same as entering every instance `weight` times into a list and drawing one entry.
    int total = 0;
    // Negative weights count as 0 both here and in the walk below; the two must agree or the
    // chances would shift.
    for (const AnimationInstance& a : anims)
        total += std::max(0, a.weight);
    if (total <= 0) {
        engine::Log::Errorf("animation set '{}' has no instance with a positive weight", identifier);
        return nullptr;
    }
    // With weights 1, 3 and 2 the total is 6. A pick of 4 falls to 3, then 0, then -2, which
    // selects the third clip.
    int pick = engine::Random::Range(0, total);
    for (const AnimationInstance& a : anims) {
        pick -= std::max(0, a.weight);
        if (pick < 0) return &a;
    }
    // Reached only if the draw is not below the total.
    return &anims.back();
}
