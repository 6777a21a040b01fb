#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
}

// One clip choice of a set: the clip's name in the model's player, its speed, its relative
// chance and an optional sound.
struct AnimationInstance {
    std::string animName;
    float speed = 1;
    int weight = 1;
    std::shared_ptr<engine::AudioClip> sound;
    float volume = 1;
};

// A named group of clips of which one is chosen at random by weight.
struct AnimationSet {
    std::string identifier;
    std::vector<AnimationInstance> anims;

    // An instance drawn with a chance of its weight over the sum of the weights; none (logged)
    // when the set has nothing to choose from.
    const AnimationInstance* GetRandomAni() const;
};
