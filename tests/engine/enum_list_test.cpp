// Enumerations declared once: one list gives the C++ members and their names.
#include <gtest/gtest.h>

#include "engine/data/enum_list.h"
#include "engine/data/reflect.h"
#include "game/audio/e_sound.h"
#include "game/save/save_data.h"
#include "game/ui/popup_type.h"

namespace {

// Checks enumerations whose members, values and names all come from one macro list. The list
// applies its first argument to ordinary members and its second to reserved ones, so the same text
// can produce the enumeration, its name table or a series of checks. One test uses the small list
// here; the other runs the game's own lists through macros that call a checker for each named
// entry.
#define TEST_WEATHERS(X, R) X(Sunny, 0) X(Rainy, 3) R(Retired, 4) X(Snowy, 7)
STALLORA_ENUM_CLASS(Weather, TEST_WEATHERS);
STALLORA_ENUM_NAMES(Weather, TEST_WEATHERS);

TEST(EnumList, MembersAndNamesComeFromOneList) {
    static_assert(static_cast<int>(Weather::Rainy) == 3 && static_cast<int>(Weather::Snowy) == 7);
    EXPECT_EQ(engine::EnumToString(Weather::Snowy), "Snowy");
    Weather w{};
    ASSERT_TRUE(engine::EnumFromString("Rainy", w));
    EXPECT_EQ(w, Weather::Rainy);
    // A reserved member has a value but no name: it reads and writes as its number.
    EXPECT_EQ(engine::EnumToString(Weather::Retired), "4");
    EXPECT_FALSE(engine::EnumFromString("Retired", w));
}

// Every named member of the game's lists round-trips through its registered name.
TEST(EnumList, TheGamesEnumerationsNameEveryListedMember) {
    std::vector<std::string> failures;
// Makes a checker that goes from value to name and back. It collects mismatches instead of
// stopping, and starts from a default value so that a conversion which sets nothing is noticed for
// nonzero members.
#define CHECK_NAMED(E)                                                                                       \
    [&](const char* name, E value) {                                                                         \
        E back{};                                                                                            \
        if (engine::EnumToString(value) != name || !engine::EnumFromString(name, back) || back != value)     \
            failures.push_back(#E "::" + std::string(name));                                                 \
    }
    auto horse = CHECK_NAMED(HorseType);
    auto minigame = CHECK_NAMED(MinigameType);
    auto popup = CHECK_NAMED(PopupType);
    auto sound = CHECK_NAMED(ESound);
// #n turns the member's spelling into the expected name. The semicolon belongs to the macro
// because the lists place their entries side by side without one.
#define HORSE(n, v) horse(#n, HorseType::n);
#define MINIGAME(n, v) minigame(#n, MinigameType::n);
#define POPUP(n, v) popup(#n, PopupType::n);
#define SOUND(n, v) sound(#n, ESound::n);
// Reserved members have no name to round-trip, so their entries expand to nothing.
#define SKIP(n, v)
    STALLORA_HORSE_TYPES(HORSE, SKIP)
    STALLORA_MINIGAME_TYPES(MINIGAME, SKIP)
    STALLORA_POPUP_TYPES(POPUP, SKIP)
    STALLORA_SOUNDS(SOUND, SKIP)
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(HorseTypeName(HorseType::Knabstrupper), "Knabstrupper");
    EXPECT_EQ(PopupResourceName(PopupType::Reserved21), "popups/Popup21");
}

} // namespace
