#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/single.h"

class UIBurst;

// One named screen burst.
struct UIParticleEntry {
    std::string name;
    engine::Ref<UIBurst> system;
};

// The screen-space reward bursts of the HUD, by index or name: 0 a level rise, 1 experience,
// 2 coins. Coins burst by themselves whenever the money grows.
class UIParticle : public engine::Behaviour {
public:
    static inline engine::Single<UIParticle> instance;
    std::vector<UIParticleEntry> m_ParticleSystems;

    // Plays entry `index`; nothing for an index outside the list or without an instance.
    static void playParticle(int index);
    static void playParticle(const std::string& name);

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    std::map<std::string, engine::Ref<UIBurst>> m_ByName;
};
