#pragma once

#include "engine/data/enum_list.h"

// A gait of the ridden horse. `All` only appears in a gate's list of allowed gaits.
#define STALLORA_WALK_TYPES(X, R)                                                                            \
    X(None, 0)                                                                                               \
    X(All, 1)                                                                                                \
    X(Idle, 2)                                                                                               \
    X(Strode, 3)                                                                                             \
    X(Trod, 4)                                                                                               \
    X(Gallop, 5)                                                                                             \
    X(Reverse, 6)                                                                                            \
    X(COUNT, 7)
STALLORA_ENUM_CLASS(WalkType, STALLORA_WALK_TYPES);

// The scene family of a challenge (which riding scene lists it and where its back key leads)
// lives with the save records, which the achievements read too.
#include "game/save/challenge_facts.h"

// The free-ride scenes whose back key leads to the free-ride selection (and which share the
// first-visit message).
bool IsFreerideGroup(ChallengeGroup g);
// The outdoor scenes whose back key leads to the outdoor selection.
bool IsOutdoorGroup(ChallengeGroup g);
