/*
 * Provides the reflected names of the walk types and sorts challenge groups into scene families by
 * explicit lists, so a group named in neither list, such as a newly added one, gets false from
 * both functions.
 */
#include "game/riding/walk_type.h"

#include "engine/data/reflect.h"

STALLORA_ENUM_NAMES(WalkType, STALLORA_WALK_TYPES);

bool IsFreerideGroup(ChallengeGroup g) {
    switch (g) {
    case ChallengeGroup::Freeride:
    case ChallengeGroup::FreerideBeach:
    case ChallengeGroup::FreerideWestern:
    case ChallengeGroup::FreerideWinter_Large:
    case ChallengeGroup::Freeride_Mountain:
    case ChallengeGroup::Freeride_Desert: return true;
    default: return false;
    }
}

bool IsOutdoorGroup(ChallengeGroup g) {
    return g == ChallengeGroup::Outdoor || g == ChallengeGroup::Outdoor_iApp01 || g == ChallengeGroup::Outdoor_iApp02;
}
