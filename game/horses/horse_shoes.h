#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class ParticleSystem;
class Text;
} // namespace engine

// The HUD's coin counter ("horseshoes") and its sparkle, the effect named "particle_star_xpGain".
class HorseShoes : public engine::Behaviour {
public:
    // Shows the coins of the running save; counts when it carries a CountUpText.
    engine::Ref<engine::Text> starsText;
    // The sparkle, or none when the scene has no such object.
    static inline engine::Ref<engine::ParticleSystem> particle;

    // Shows the sparkle and emits one spark ("no stars particle" without one).
    static void ShowParticle();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
};
