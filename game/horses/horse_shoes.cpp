/*
 * Keeps a coin label in step with the running save and manages one shared particle effect. Awake
 * looks the effect up by name and switches it off, ShowParticle wakes it for one spark, and Update
 * switches it off again once no particle is alive.
 */
#include "game/horses/horse_shoes.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/render/particle_system.h"
#include "engine/ui/count_up_text.h"
#include "engine/ui/text.h"
#include "game/save/save_data.h"

STALLORA_REFLECT(HorseShoes) {
    t.Field("starsText", &HorseShoes::starsText);
}

STALLORA_STATIC_RESET({ HorseShoes::particle = nullptr; });

void HorseShoes::Awake() {
    // The reference is static and can outlast this component, so it is cleared before the search.
    particle = nullptr;
    if (engine::GameObject* g = engine::GameObject::Find("particle_star_xpGain")) {
        particle = g->GetComponent<engine::ParticleSystem>();
        if (particle) g->SetActive(false);
    }
}

void HorseShoes::Update() {
    if (particle && particle->gameObject()->activeSelf() && !particle->IsAlive())
        particle->gameObject()->SetActive(false);
    SaveData* save = SaveData::Running();
    if (!save || !starsText) return;
    if (auto* counter = starsText->gameObject()->GetComponent<engine::CountUpText>()) {
        // Compares with the counter's target, not the number on screen, so SetValue is not called
        // again every frame while it counts.
        if (counter->target() != save->m_money) counter->SetValue(save->m_money);
    } else {
        starsText->text = std::to_string(save->m_money);
    }
}

void HorseShoes::OnDisable() {
    if (particle) particle->gameObject()->SetActive(false);
}

void HorseShoes::ShowParticle() {
    if (!particle) {
        engine::Log::Info("no stars particle");
        return;
    }
    particle->gameObject()->SetActive(true);
    particle->Emit(1);
}
