/*
 * Builds the ESound name table from the list in the header.
 */
#include "game/audio/e_sound.h"

#include "engine/data/reflect.h"

STALLORA_ENUM_NAMES(ESound, STALLORA_SOUNDS);

std::string ESoundName(ESound sound) {
    return engine::EnumToString(sound);
}
