#include "game/audio/e_sound.h"

#include "engine/data/reflect.h"

STALLORA_ENUM(ESound, {{"ButtonClick", ESound::ButtonClick},
                       {"DoorOpen", ESound::DoorOpen},
                       {"DoorClose", ESound::DoorClose},
                       {"RidingGatePassed", ESound::RidingGatePassed},
                       {"RidingGateFailed", ESound::RidingGateFailed},
                       {"RidingStartChallenge", ESound::RidingStartChallenge},
                       {"RidingJump", ESound::RidingJump},
                       {"RidingGotStar", ESound::RidingGotStar},
                       {"RidingGotMedal", ESound::RidingGotMedal},
                       {"GainEnergy", ESound::GainEnergy},
                       {"GainXp", ESound::GainXp},
                       {"LevelUp", ESound::LevelUp},
                       {"COUNT", ESound::COUNT}});

std::string ESoundName(ESound sound) {
    return engine::EnumToString(sound);
}
