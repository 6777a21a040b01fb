#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_state.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/save/save_data.h"

namespace engine {
class AudioClip;
class Texture;
} // namespace engine

// One care action of the stroke game: its tool, the part of the horse to rub, how much rubbing,
// its rewards, gate and cooldown, and what follows it. Content only; one record per action on the
// minigame template.
struct MinigameVariation {
    std::string name;
    MinigameType minigameType = MinigameType::Groom;
    // Template of the effect that follows the finger over the horse while it rubs.
    engine::Ref<engine::GameObject> strokeEffect;
    int requiredXP = 0;
    int rewardXP = 0;
    int rewardEnergy = 0;
    float cooldownSeconds = 0;
    // The help picture of the info popup.
    std::shared_ptr<engine::Texture> infoImage;
    // Camera target and hit zones, by name inside the breed's stroke-game objects.
    std::string cameraName;
    std::vector<std::string> hitboxNames;
    // Template of the tool that follows the finger.
    engine::Ref<engine::GameObject> fingerFollowingModel;
    // How far the tool moves per screen width / height of finger offset from the centre: 1 keeps
    // it under the finger.
    float moveSensX = 1, moveSensY = 1;
    // A model of the box animated by progress (a trough that fills), its clip and direction.
    std::string staticModelName;
    engine::ClipPtr staticAni;
    bool reverseAni = false;
    // The horse's animation set while the game runs.
    std::string horseAnimSetName;
    // Rubbing needed to win, in screen diagonals.
    float maxStroke = 4;
    bool followUp = false;
    MinigameType followUpType = MinigameType::Groom;
    // Whose cooldown the game sets; NONE: its own.
    MinigameType parentType = MinigameType::NONE;
    // Looping sound of the tool.
    std::shared_ptr<engine::AudioClip> sound;
    bool stopSoundOnFingerHalt = false;
    // The horse lifts a hoof: the set plays "_up", "_clean", "_down", and progress drives "_clean".
    bool scratchFeetHack = false;
    bool showInfoTextPopup = true;
    // The action cleans the coat: the horse's dirt fades with the progress.
    bool cleansCoat = false;

    // The action that owns the cooldown (and the button) of this game.
    MinigameType CooldownType() const { return parentType == MinigameType::NONE ? minigameType : parentType; }
};
