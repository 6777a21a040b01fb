/*
 * Keeps the sound effects in one macro list, from which both the enum and its name table are
 * generated, so the two can't drift apart. SoundPlayer uses the values as list indices and finds
 * effects by their names, so renumbering or renaming an entry affects its callers and data.
 */
#pragma once

#include <string>

#include "engine/data/enum_list.h"

// The named sound effects; SoundPlayer plays one by name.
#define STALLORA_SOUNDS(X, R)                                                                                \
    X(ButtonClick, 0)                                                                                        \
    X(DoorOpen, 1)                                                                                           \
    X(DoorClose, 2)                                                                                          \
    X(RidingGatePassed, 3)                                                                                   \
    X(RidingGateFailed, 4)                                                                                   \
    X(RidingStartChallenge, 5)                                                                               \
    X(RidingJump, 6)                                                                                         \
    X(RidingGotStar, 7)                                                                                      \
    X(RidingGotMedal, 8)                                                                                     \
    X(GainEnergy, 9)                                                                                         \
    X(GainXp, 10)                                                                                            \
    X(LevelUp, 11)                                                                                           \
    X(COUNT, 12)
// COUNT is an end mark, not a sound, and equals the number of entries before it. A new sound would
// take 12 and move COUNT to 13.
STALLORA_ENUM_CLASS(ESound, STALLORA_SOUNDS);

// Gives the entry's name as text, as used in SoundPlayer's warnings.
std::string ESoundName(ESound sound);
