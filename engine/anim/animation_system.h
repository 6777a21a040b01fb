#pragma once

#include <vector>

#include "engine/core/world.h"

namespace engine {

class Animation;
class Animator;

// Advances every playing Animation (animators first) after the frame's updates and routines.
class AnimationSystem final : public WorldSystem {
public:
    static AnimationSystem* Of(World* world);
    static AnimationSystem* Current() { return Of(World::current()); }

    void AfterUpdate() override;
    // One step of dt seconds (AfterUpdate uses the frame's deltaTime).
    void Advance(float dt);

    void Add(Animation* a);
    void Remove(Animation* a);
    void Add(Animator* a);
    void Remove(Animator* a);

private:
    std::vector<Animation*> m_animations;
    std::vector<Animator*> m_animators;
};

} // namespace engine
