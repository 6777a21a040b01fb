#include "game/hud/ui_particle.h"

#include "engine/data/reflect.h"
#include "game/hud/ingame_ui.h"
#include "game/hud/ui_burst.h"
#include "game/save/gains.h"

STALLORA_REFLECT(UIParticleEntry) {
    t.Field("name", &UIParticleEntry::name);
    t.Field("system", &UIParticleEntry::system);
}

STALLORA_REFLECT(UIParticle) {
    t.Field("m_ParticleSystems", &UIParticle::m_ParticleSystems);
}

void UIParticle::Awake() {
    if (!instance.Claim(this)) return;
    for (const UIParticleEntry& e : m_ParticleSystems)
        if (e.system && !m_ByName.count(e.name)) m_ByName[e.name] = e.system;
}

void UIParticle::OnDestroy() {
    instance.Release(this);
}

void UIParticle::playParticle(int index) {
    UIParticle* self = instance.get();
    if (!self || index < 0 || index >= static_cast<int>(self->m_ParticleSystems.size())) return;
    if (UIBurst* b = self->m_ParticleSystems[static_cast<size_t>(index)].system.get()) b->Play();
}

void UIParticle::playParticle(const std::string& name) {
    UIParticle* self = instance.get();
    if (!self) return;
    auto it = self->m_ByName.find(name);
    if (it != self->m_ByName.end() && it->second) it->second->Play();
}

void UIParticle::LateUpdate() {
    // This layer never switches off: gains made while the HUD is hidden wait for it here.
    IngameUI::CollectGains();
    // Money that grows bursts wherever it came from (a coin, a gift, a reward); gains are read
    // after the frame's Update pass.
    for (const Gain& g : Gains::Read())
        if (g.kind == GainKind::Money && g.amount > 0) {
            playParticle(2);
            break;
        }
}
