#pragma once

#include <functional>
#include <string_view>

#include "engine/data/enum_list.h"

// The scene family of a riding challenge. Saves and content store it by member name.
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

std::string_view ChallengeGroupName(ChallengeGroup group);

// What goals outside the riding scenes need to know of a challenge of the catalogue.
struct ChallengeFacts {
    ChallengeGroup group = ChallengeGroup::Ridinghall;
    // The medal time in seconds.
    float targetTime = 0;
};

// The riding catalogue answers here once it is loaded; until then (or for an id it does not
// have) no challenge is known, and goals that need one count nothing.
class ChallengeFactsLookup {
public:
    using Source = std::function<bool(int id, ChallengeFacts& out)>;
    // The catalogue's own answer, registered once by the riding code; kept for the whole run.
    static void SetDefault(Source source);
    // An answer in place of the catalogue's (tests); forgotten at the world's teardown.
    static void Set(Source source);
    // False when no catalogue is registered or it has no challenge of that id.
    static bool Find(int id, ChallengeFacts& out);
};
