#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/riding/walk_type.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine
class RidingHorse;

// What a piece of ground is made of, for the hooves on it ("sand", "grass", "earth"). Put on a
// ground collider or one of its parents.
class GroundSurface : public engine::Behaviour {
public:
    std::string surface = "sand";
};

// The sound of one hoof on one ground in one gait.
struct HoofSoundClip {
    WalkType walkType = WalkType::None;
    std::string ground;
    std::shared_ptr<engine::AudioClip> clip;
};

// The ridden horse's hooves: each footfall event of its gait clips ("OnFootfall" with the foot,
// "FL", "FR", "HL" or "HR") plays the step of the gear's gait on the ground under the horse.
// The side clips of a turn carry the same events as the straight one: a foot heard once.
class HoofSounds : public engine::Behaviour {
public:
    std::vector<HoofSoundClip> clips;
    // Ground taken where nothing under the horse says what it is.
    std::string defaultGround = "sand";
    float volume = 0.6f;
    engine::Ref<RidingHorse> rider;
    engine::Ref<engine::AudioSource> source;

    void OnFootfall(const std::string& foot);
    // The surface of the ground under the rider (defaultGround when none says).
    std::string GroundUnder() const;
    // The clip for a gait on a ground; a ground without clips of its own sounds like the default.
    const HoofSoundClip* Pick(WalkType gait, const std::string& ground) const;

    // The last step played, and how many (for tests).
    const HoofSoundClip* lastPlayed = nullptr;
    int steps = 0;

private:
    double m_lastAt[4] = {-1, -1, -1, -1};
};
