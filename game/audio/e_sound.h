#pragma once

#include <string>

// The named sound effects; SoundPlayer plays one by name.
enum class ESound {
    ButtonClick = 0,
    DoorOpen = 1,
    DoorClose = 2,
    RidingGatePassed = 3,
    RidingGateFailed = 4,
    RidingStartChallenge = 5,
    RidingJump = 6,
    RidingGotStar = 7,
    RidingGotMedal = 8,
    GainEnergy = 9,
    GainXp = 10,
    LevelUp = 11,
    COUNT = 12,
};

std::string ESoundName(ESound sound);
