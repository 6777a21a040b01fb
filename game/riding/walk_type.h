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

// The scene family of a challenge: which riding scene lists it and where its back key leads.
#define STALLORA_CHALLENGE_GROUPS(X, R)                                                                      \
    X(Ridinghall, 0)                                                                                         \
    X(Outdoor, 1)                                                                                            \
    X(Freeride, 2)                                                                                           \
    X(ChallengePack, 3)                                                                                      \
    X(FreerideBeach, 4)                                                                                      \
    X(FreerideWestern, 5)                                                                                    \
    X(FreerideWinter_Large, 6)                                                                               \
    X(Freeride_Mountain, 7)                                                                                  \
    X(Freeride_Desert, 8)                                                                                    \
    X(Outdoor_iApp01, 9)                                                                                     \
    X(Outdoor_iApp02, 10)                                                                                    \
    X(Freeride_Free, 11)                                                                                     \
    X(Outdoor_Free, 12)                                                                                      \
    X(Halloween_Event, 13)                                                                                   \
    X(COUNT, 14)
STALLORA_ENUM_CLASS(ChallengeGroup, STALLORA_CHALLENGE_GROUPS);

// The free-ride scenes whose back key leads to the free-ride selection (and which share the
// first-visit message).
bool IsFreerideGroup(ChallengeGroup g);
// The outdoor scenes whose back key leads to the outdoor selection.
bool IsOutdoorGroup(ChallengeGroup g);
