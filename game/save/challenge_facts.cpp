/*
 * Answers two questions about riding challenges: the member name of a group, and the facts of a
 * challenge id. The facts come from an installed source function. Find prefers the one given to
 * Set and otherwise asks the one given to SetDefault.
 */
#include "game/save/challenge_facts.h"

#include "engine/core/world.h"
#include "engine/data/reflect.h"

STALLORA_ENUM_NAMES(ChallengeGroup, STALLORA_CHALLENGE_GROUPS);

namespace {
ChallengeFactsLookup::Source& CurrentSource() {
    static ChallengeFactsLookup::Source source;
    return source;
}
ChallengeFactsLookup::Source& DefaultSource() {
    static ChallengeFactsLookup::Source source;
    return source;
}
} // namespace

// The default source is left alone, so Find falls back to it after the reset.
STALLORA_STATIC_RESET({ CurrentSource() = nullptr; });

std::string_view ChallengeGroupName(ChallengeGroup group) {
    switch (group) {
#define STALLORA_CHALLENGE_GROUP_CASE(name, value)                                                           \
    case ChallengeGroup::name:                                                                               \
        return #name;
        STALLORA_CHALLENGE_GROUPS(STALLORA_CHALLENGE_GROUP_CASE, STALLORA_CHALLENGE_GROUP_CASE)
#undef STALLORA_CHALLENGE_GROUP_CASE
    }
    // Reached only by a value outside the list; COUNT is a member and yields its own name.
    return {};
}

void ChallengeFactsLookup::SetDefault(Source source) {
    DefaultSource() = std::move(source);
}

void ChallengeFactsLookup::Set(Source source) {
    CurrentSource() = std::move(source);
}

bool ChallengeFactsLookup::Find(int id, ChallengeFacts& out) {
    const Source& source = CurrentSource() ? CurrentSource() : DefaultSource();
    return source && source(id, out);
}
