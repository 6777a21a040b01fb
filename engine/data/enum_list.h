#pragma once

// An enumeration and its member names from one list, so that a member cannot be added to the one
// and not the other. The list is a macro taking two callbacks: X(name, value) for a named member,
// R(name, value) for a reserved one (in the enumeration, without a name: it reads and writes as
// its number).
//
//     #define HORSE_TYPES(X, R) X(None, 0) X(BigBrownHorse, 1) R(Retired, 2)
//     STALLORA_ENUM_CLASS(HorseType, HORSE_TYPES);    // in the header
//     STALLORA_ENUM_NAMES(HorseType, HORSE_TYPES);    // in one .cpp, after engine/data/reflect.h

#define STALLORA_ENUM_LIST_MEMBER(name, value) name = value,
#define STALLORA_ENUM_LIST_NAME(name, value) {#name, EnumList_::name},
#define STALLORA_ENUM_LIST_SKIP(name, value)

// Declares `enum class E` with the members of the list.
#define STALLORA_ENUM_CLASS(E, LIST)                                                                         \
    enum class E { LIST(STALLORA_ENUM_LIST_MEMBER, STALLORA_ENUM_LIST_MEMBER) }

// Registers the names of the list's named members (for content, saves and logs).
#define STALLORA_ENUM_NAMES(E, LIST)                                                                         \
    static const bool STALLORA_REFLECT_CAT(s_enum_, __LINE__) = [] {                                         \
        using EnumList_ = E;                                                                                 \
        ::engine::RegisterEnum<E>(#E, {LIST(STALLORA_ENUM_LIST_NAME, STALLORA_ENUM_LIST_SKIP)});             \
        return true;                                                                                         \
    }()
