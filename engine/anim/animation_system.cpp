/*
 * Steps the registered animators and then the players once per frame, so a state change made by an
 * animator reaches its player in the same frame. The lists hold plain pointers, so a component has
 * to remove itself before it is destroyed.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/runtime/runtime.h"

namespace engine {

AnimationSystem* AnimationSystem::Of(World* world) {
    if (!world) return nullptr;
    if (auto* s = world->GetSystem<AnimationSystem>()) return s;
    return world->AddSystem(std::make_unique<AnimationSystem>());
}

// Adding twice has no effect; a doubled entry would be stepped twice per frame.
void AnimationSystem::Add(Animation* a) {
    if (std::find(m_animations.begin(), m_animations.end(), a) == m_animations.end())
        m_animations.push_back(a);
}
void AnimationSystem::Remove(Animation* a) {
    std::erase(m_animations, a);
}
void AnimationSystem::Add(Animator* a) {
    if (std::find(m_animators.begin(), m_animators.end(), a) == m_animators.end()) m_animators.push_back(a);
}
void AnimationSystem::Remove(Animator* a) {
    std::erase(m_animators, a);
}

void AnimationSystem::AfterUpdate() {
    Advance(Time::deltaTime);
}

void AnimationSystem::Advance(float dt) {
    // Events may enable, disable or destroy players: walk copies and check each one is still here.
    std::vector<Ref<Animator>> animators(m_animators.begin(), m_animators.end());
    for (auto& a : animators)
        if (a && a->isActiveAndEnabled()) a->Evaluate(dt);
    // Copied after the animators ran, so a player registered during their pass is included.
    std::vector<Ref<Animation>> players(m_animations.begin(), m_animations.end());
    for (auto& a : players)
        if (a && a->isActiveAndEnabled()) a->Step(dt);
}

// Of may already have created the system.
STALLORA_SYSTEMS(20, [](Runtime& r) {
    if (!r.world().GetSystem<AnimationSystem>()) r.world().AddSystem(std::make_unique<AnimationSystem>());
});

} // namespace engine
