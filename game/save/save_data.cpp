/*
 * Keeps the rules of the save record. Experience, coins and energy change within fixed limits and
 * post their gains for the HUD, and horse, challenge and care records are found or created on
 * demand. RepairOnLoad pulls damaged values back into range, SavegameMigration fills in what older
 * records lack, and CheckLimits names the first list or text too large to be read back. The hooks
 * for saving and for default gear may be unset, so they are tested before each call.
 */
#include "game/save/save_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/utf8.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/save/gains.h"
#include "game/save/xp.h"

STALLORA_ENUM_NAMES(HorseType, STALLORA_HORSE_TYPES);
STALLORA_ENUM_NAMES(MinigameType, STALLORA_MINIGAME_TYPES);

// After the reset AddHorse gives no gear and the migration skips its gear step until a provider is
// installed again.
STALLORA_STATIC_RESET({ SaveData::defaultEquipmentProvider = nullptr; });

namespace {
// The save file names members as registered above, so the registry is the one name table.
template <class E> std::string_view MemberName(E value) {
    // An enum without a registered table ends the same way as a value without a member: with an
    // empty name.
    if (auto* members = engine::TypeRegistry::Get().EnumMembers(typeid(E)))
        for (auto& [name, v] : *members)
            if (v == static_cast<int64_t>(value)) return name;
    return {};
}

// Compares the exact name against the registered members. The output is written only on a match,
// so on failure the caller's value stays as it was.
template <class E> bool ParseMember(std::string_view name, E& out) {
    if (auto* members = engine::TypeRegistry::Get().EnumMembers(typeid(E)))
        for (auto& [n, v] : *members)
            if (n == name) {
                out = static_cast<E>(v);
                return true;
            }
    return false;
}
} // namespace

std::string_view HorseTypeName(HorseType type) {
    return MemberName(type);
}

std::string_view MinigameTypeName(MinigameType type) {
    return MemberName(type);
}

bool ParseHorseType(std::string_view name, HorseType& out) {
    return ParseMember(name, out);
}

bool ParseMinigameType(std::string_view name, MinigameType& out) {
    return ParseMember(name, out);
}

// The index of an entry equals its type, which lets GetMinigameInfo index the list instead of
// searching it. COUNT is 19, so the entries run from 0 to 18 and neither COUNT nor NONE has one.
std::vector<MinigameInfo> MinigameInfo::InitDefaultArray() {
    std::vector<MinigameInfo> v(kMinigameTypeCount);
    for (int i = 0; i < kMinigameTypeCount; ++i)
        v[i].minigameType = static_cast<MinigameType>(i);
    return v;
}

MinigameInfo* MinigameInfo::GetMinigameInfo(MinigameType type, Horse& horse) {
    const int index = static_cast<int>(type);
    // COUNT (19) and NONE (20) are turned away here, before the list is touched.
    if (index < 0 || index >= kMinigameTypeCount) return nullptr;
    // Extending replaces the whole vector, so pointers obtained earlier from a short list are no
    // longer valid afterwards.
    if (horse.minigames.size() < static_cast<size_t>(kMinigameTypeCount)) {
        engine::Log::Warning("savegame migration: updating list of minigame info");
        std::vector<MinigameInfo> longer = InitDefaultArray();
        // Counters are carried over by position while the type comes from the default entry, which
        // relies on the old list being in type order. With 18 old entries, 0 to 17 keep their
        // counters and 18 starts unplayed.
        for (size_t i = 0; i < horse.minigames.size(); ++i) {
            longer[i].numPlayed = horse.minigames[i].numPlayed;
            longer[i].cooldownSeconds = horse.minigames[i].cooldownSeconds;
        }
        horse.minigames = std::move(longer);
    }
    return &horse.minigames[static_cast<size_t>(index)];
}

int MinigameInfo::GetNumPlayedAll(MinigameType type) {
    SaveData* save = SaveData::Running();
    const int index = static_cast<int>(type);
    if (!save || !save->horses || index < 0 || index >= kMinigameTypeCount) return 0;
    // 64 horses of counters near the limit pass what an int holds.
    int64_t sum = 0;
    // A horse whose list is still short simply adds nothing for the types it lacks; this read does
    // not extend it.
    for (const Horse& h : *save->horses)
        if (static_cast<size_t>(index) < h.minigames.size()) sum += h.minigames[static_cast<size_t>(index)].numPlayed;
    // Three horses at 999,999,999 sum to 2,999,999,997, which is returned as 2,147,483,647.
    return static_cast<int>(std::clamp<int64_t>(sum, 0, INT32_MAX));
}

// The old value is read first because SetEnergyRaw overwrites it. The test uses the requested
// value, not the stored one: going from 40 to 55 posts 15, while going from 90 to 100 or beyond
// posts nothing.
void Horse::SetEnergy(float value) {
    float old = m_energy;
    SetEnergyRaw(value);
    if (value > old && value < MAX_ENERGY) Gains::Post(GainKind::Energy, m_energy - old);
}

// NaN fails the comparison with 0 and so takes the zero branch. 130 is stored as 100 and -5 as 0.
void Horse::SetEnergyRaw(float value) {
    // NaN from a damaged file counts as empty rather than poisoning every later sum.
    m_energy = value > 0 ? std::min(value, MAX_ENERGY) : 0;
}

namespace {
// The sum is formed in 64 bits, so it cannot overflow before the clamp. With a limit of
// 999,999,999, adding 20 to 999,999,990 gives 999,999,999.
int Saturated(int value, int delta, int limit) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{value} + delta, -int64_t{limit}, limit));
}
} // namespace

std::string SaveData::CleanText(std::string_view text) {
    std::string s = engine::XmlSafeText(text);
    if (s.size() <= kMaxTextBytes) return s;
    size_t end = kMaxTextBytes;
    // In UTF-8 a byte of the form 10xxxxxx continues a character. The byte at end is the first one
    // dropped, so end moves back until it stands at the start of a character. A three-byte
    // character at 255 to 257 is dropped whole, leaving 255 bytes.
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        --end;
    s.resize(end);
    return s;
}

void SaveData::AddXp(int delta) {
    // The level is taken before m_xp changes, since the rise is found by comparing the two.
    int oldLevel = XP::GetLevelFromXp(m_xp);
    m_xp = Saturated(m_xp, delta, kMaxXp);
    if (XP::GetLevelFromXp(m_xp) > oldLevel) {
        engine::Log::Info("user has reached new level... so give him a coin");
        AddMoney(1);
    }
    // Runs after the coin is added, so the saved record holds the new experience and its reward
    // together.
    if (autosave) autosave();
    if (delta > 0) Gains::Post(GainKind::XP, static_cast<float>(delta));
}

// Posts the change that took place after saturation, not the one asked for: adding 50 to
// 999,999,990 posts 9.
void SaveData::AddMoney(int delta) {
    const int old = m_money;
    m_money = Saturated(m_money, delta, kMaxMoney);
    Gains::Post(GainKind::Money, static_cast<float>(m_money - old));
}

void SaveData::SetMoney(int n) {
    n = std::clamp(n, -kMaxMoney, kMaxMoney);
    // Must come before the assignment, as the gain is measured against the old balance. With both
    // amounts inside the limits the difference is at most 1,999,999,998, which an int holds.
    Gains::Post(GainKind::Money, static_cast<float>(n - m_money));
    m_money = n;
}

RidingChallengeInfo& SaveData::GetChallengeInfoForCurrentHorse(int challengeId) {
    for (RidingChallengeInfo& info : riding)
        if (info.id == challengeId) return info;
    // A new record starts with lap times of 1e9, so a first real time compares as faster.
    RidingChallengeInfo info;
    info.id = challengeId;
    return riding.push_back(info);
}

RecordList<RidingChallengeInfo>* SaveData::GetChallengeInfoArrayForCurrentHorse() {
    return GetActiveHorse() ? &riding : nullptr;
}

RecordList<RidingChallengeInfo>& SaveData::GetChallengeInfoArray(bool) {
    return riding;
}

bool SaveData::IsChallengeUnlocked(int id, bool needsUnlock) const {
    // Tested first, so a challenge that needs no unlocking is open whatever its id and even
    // without a list.
    if (!needsUnlock) return true;
    // No list, or an id past its end, means locked: a list of 5 entries answers false for id 5.
    if (!unlockedChallenges || id < 0 || static_cast<size_t>(id) >= unlockedChallenges->size()) return false;
    return (*unlockedChallenges)[static_cast<size_t>(id)];
}

void SaveData::UnlockChallenge(int id) {
    // Challenge ids are small; a wild one from broken content must not grow the save without end.
    if (id < 0 || id > kMaxChallengeId) {
        engine::Log::Warningf("UnlockChallenge: challenge id {} is out of range", id);
        return;
    }
    // Once the list exists, SavegameMigration no longer derives unlocks from experience.
    if (!unlockedChallenges) unlockedChallenges.emplace();
    // The list only grows. Unlocking id 7 in a list of 3 makes 8 entries, with 3 to 6 still
    // locked. The highest id, 9999, needs 10,000 entries, which is just what CheckLimits allows.
    if (unlockedChallenges->size() < static_cast<size_t>(id) + 1) unlockedChallenges->resize(id + 1, false);
    (*unlockedChallenges)[static_cast<size_t>(id)] = true;
}

Horse* SaveData::GetActiveHorse() {
    if (!horses || activeHorseSlot < 0 || static_cast<size_t>(activeHorseSlot) >= horses->size())
        return nullptr;
    return &(*horses)[static_cast<size_t>(activeHorseSlot)];
}

Horse& SaveData::AddHorse(HorseType type) {
    if (!horses) horses.emplace();
    Horse h;
    h.horseType = type;
    h.minigames = MinigameInfo::InitDefaultArray();
    // Taken before the append, so the size is the index the horse is about to get.
    h.slot = static_cast<int>(horses->size());
    // Called after breed, care records and slot are set, so the provider can use them.
    if (defaultEquipmentProvider) h.equippedItems = defaultEquipmentProvider(h);
    return horses->push_back(std::move(h));
}

void SaveData::SavegameMigration() {
    if (hasSeenRiding.size() != 14) {
        hasSeenRiding.resize(14, false);
        engine::Log::Warning("savegame migration: updating hasSeenRiding");
    }
    // A record without experience keeps the list absent, which IsChallengeUnlocked treats as
    // locked. Otherwise entry i is unlocked when m_xp has reached requiredXP[i].
    if (!unlockedChallenges && m_xp > 0) {
        engine::Log::Warning("savegame migration: updating unlockedChallengeIds");
        unlockedChallenges.emplace(XP::requiredXP.size(), false);
        for (size_t i = 0; i < XP::requiredXP.size(); ++i)
            (*unlockedChallenges)[i] = m_xp >= XP::requiredXP[i];
    }
    // Has to precede the stroke counts, which are read through this optional. A fresh one already
    // has 19 counts, so the next step extends only shorter lists from a file.
    if (!achievementData) {
        achievementData.emplace();
        engine::Log::Warning("savegame migration: achievementData");
    }
    if (achievementData->strokeGameCounts.size() < static_cast<size_t>(kMinigameTypeCount)) {
        // Existing counts keep their positions and only zeros are appended.
        achievementData->strokeGameCounts.resize(kMinigameTypeCount, 0);
        engine::Log::Warning("savegame migration: strokeGameCount");
    }
    if (!ponyAchievementData) ponyAchievementData.emplace();
    if (ponyAchievementData->strokeGameCounts.size() < static_cast<size_t>(kMinigameTypeCount)) {
        ponyAchievementData->strokeGameCounts.resize(kMinigameTypeCount, 0);
        engine::Log::Warning("savegame migration: strokeGameCount pony");
    }
    if (!purchasedDecoIds) {
        purchasedDecoIds.emplace();
        engine::Log::Warning("savegame migration: purchasedDecoIds");
    }
    if (horses && defaultEquipmentProvider) {
        for (Horse& h : *horses)
            if (h.equippedItems.size() <= 4) {
                h.equippedItems = defaultEquipmentProvider(h);
                engine::Log::Warning("savegame migration: equippedItems");
            }
    }
    // Pays one coin per level reached, so a record at level 7 gets 7, and the flag keeps the
    // payment from being repeated. AddMoney also posts it as a gain.
    if (!hasGotLevelMoney) {
        int amount = XP::GetLevelFromXp(m_xp);
        AddMoney(amount);
        hasGotLevelMoney = true;
        engine::Log::Warningf("savegame migration: hosGotLvelMoney. Added money: {}", amount);
    }
    if (horses) {
        // The first Tinker stays and the next one found is removed. Horses behind it move down one
        // index: with Tinkers at 1 and 3 and slot 4 active, the slot becomes 3.
        bool seenTinker = false;
        for (size_t i = 0; i < horses->size(); ++i) {
            if ((*horses)[i].horseType != HorseType::Tinker) continue;
            if (!seenTinker) {
                seenTinker = true;
                continue;
            }
            horses->erase(horses->begin() + static_cast<std::ptrdiff_t>(i));
            // Keep the selection on the same horse, or inside the list when it was the one removed.
            if (activeHorseSlot > static_cast<int>(i)) --activeHorseSlot;
            if (activeHorseSlot >= static_cast<int>(horses->size()))
                activeHorseSlot = static_cast<int>(horses->size()) - 1;
            // The first Tinker is still in the list, so a negative slot here was already negative
            // before the removal.
            if (activeHorseSlot < 0) activeHorseSlot = 0;
            // The erase has shifted the indices the loop runs over, so it stops after one removal.
            break;
        }
    }
}

std::string SaveData::CheckFileSize(size_t bytes) {
    // The limit itself still passes: 16,777,216 bytes are accepted and one more is reported.
    if (bytes <= kMaxFileBytes) return {};
    return "the file would be " + std::to_string(bytes) + " bytes, more than " + std::to_string(kMaxFileBytes);
}

// Checks run in turn and each is skipped once a reason is found, so the result names the first
// problem only. Counts equal to the limit pass: 64 horses are fine, 65 give a message.
std::string SaveData::CheckLimits() const {
    auto list = [](const char* name, size_t count, size_t limit) -> std::string {
        if (count <= limit) return {};
        return "<" + std::string(name) + "> would have " + std::to_string(count) + " entries, more than " +
               std::to_string(limit);
    };
    auto text = [](const char* name, const std::string& value) -> std::string {
        if (value.size() <= kMaxTextBytes) return {};
        return "<" + std::string(name) + "> would be longer than " + std::to_string(kMaxTextBytes) + " bytes";
    };
    std::string why = text("name", name);
    if (why.empty() && eventLastCollect) why = text("eventLastCollect", *eventLastCollect);
    if (why.empty()) why = text("eventName", eventName);
    if (why.empty()) why = text("lastSaveVersion", lastSaveVersion);
    if (why.empty() && horses) why = list("horses", horses->size(), kMaxHorses);
    if (why.empty()) why = list("riding", riding.size(), kMaxChallengeRecords);
    if (why.empty()) why = list("ponyRiding", ponyRiding.size(), kMaxChallengeRecords);
    if (why.empty() && unlockedChallenges) why = list("unlockedChallenges", unlockedChallenges->size(), kMaxListEntries);
    if (why.empty()) why = list("hasSeenRiding", hasSeenRiding.size(), kMaxListEntries);
    if (why.empty() && achievementData) {
        why = list("strokeGameCounts", achievementData->strokeGameCounts.size(), kMaxListEntries);
        if (why.empty())
            why = list("completedAchievements", achievementData->completedAchievements.size(), kMaxListEntries);
    }
    if (why.empty() && ponyAchievementData)
        why = list("strokeGameCounts", ponyAchievementData->strokeGameCounts.size(), kMaxListEntries);
    if (why.empty() && purchasedDecoIds) why = list("purchasedDecoIds", purchasedDecoIds->size(), kMaxListEntries);
    if (why.empty()) why = list("giftIds", giftIds.size(), kMaxListEntries);
    // The loop still visits the remaining horses after a problem, but the first reason is kept.
    if (horses)
        for (const Horse& h : *horses) {
            if (why.empty()) why = text("horseName", h.horseName);
            if (why.empty()) why = text("horseType", h.unknownBreed);
            if (why.empty()) why = list("minigames", h.minigames.size(), kMaxListEntries);
            if (why.empty()) why = list("equippedItems", h.equippedItems.size(), kMaxListEntries);
        }
    return why;
}

// The helpers below capture the changed flag by reference and set it whenever they replace a
// value, so the result covers each repair made through them.
bool SaveData::RepairOnLoad() {
    bool changed = false;
    auto clampCounter = [&](int& value, int limit, const char* field) {
        // Negative counters become 0 and large ones the limit: -5 turns into 0, and 2,000,000,000
        // with a limit of 999,999,999 into 999,999,999.
        int fixed = std::clamp(value, 0, limit);
        if (fixed == value) return;
        engine::Log::Warningf("savegame repair: {} {} is out of range; now {}", field, value, fixed);
        value = fixed;
        changed = true;
    };
    // Times and distances that are no number (or below zero) would poison every sum and compare.
    auto fixFloat = [&](float& value, float fallback, const char* field) {
        if (std::isfinite(value) && value >= 0) return;
        // The fallback tells the fields apart. Lap times fall back to 1e9, so their positive
        // infinity stays; distances and cooldowns fall back to 0, so theirs is replaced.
        if (std::isinf(value) && value > 0 && fallback != 0) return; // an unridden best time may be INF
        engine::Log::Warningf("savegame repair: {} {} is out of range; now {}", field, value, fallback);
        value = fallback;
        changed = true;
    };
    clampCounter(m_xp, kMaxXp, "m_xp");
    clampCounter(m_money, kMaxMoney, "m_money");
    clampCounter(eventCollectedItems, kMaxCounter, "eventCollectedItems");
    clampCounter(highestKnownDecoId, kMaxCounter, "highestKnownDecoId");

    auto fixResult = [&](RidingResult& r) {
        fixFloat(r.laptime, RidingResult{}.laptime, "laptime");
        clampCounter(r.gatesCompleted, kMaxCounter, "gatesCompleted");
        clampCounter(r.gatesFailed, kMaxCounter, "gatesFailed");
    };
    for (RecordList<RidingChallengeInfo>* list : {&riding, &ponyRiding})
        for (RidingChallengeInfo& info : *list) {
            clampCounter(info.numPlayed, kMaxCounter, "numPlayed");
            fixResult(info.best);
            fixResult(info.last);
        }
    auto fixAchievements = [&](BaseAchievementData& a) {
        clampCounter(a.numCorrectGates, kMaxCounter, "numCorrectGates");
        fixFloat(a.travelledDistance, 0, "travelledDistance");
        fixFloat(a.travelledDistanceFreeride, 0, "travelledDistanceFreeride");
        for (int& n : a.strokeGameCounts)
            clampCounter(n, kMaxCounter, "strokeGameCounts");
    };
    if (achievementData) {
        fixAchievements(*achievementData);
        clampCounter(achievementData->numClickedAchievementButton, kMaxCounter, "numClickedAchievementButton");
        clampCounter(achievementData->numCollectedCoins, kMaxCounter, "numCollectedCoins");
    }
    if (ponyAchievementData) fixAchievements(*ponyAchievementData);

    const int count = horses ? static_cast<int>(horses->size()) : 0;
    // An empty list is handled apart because std::clamp needs a lower bound no greater than the
    // upper one, and count - 1 would be -1.
    int slot = count == 0 ? 0 : std::clamp(activeHorseSlot, 0, count - 1);
    // A horse of a breed this version does not know is never shown, so it cannot be the one played.
    if (count > 0 && !(*horses)[static_cast<size_t>(slot)].IsKnownBreed())
        for (int i = 0; i < count; ++i)
            if ((*horses)[static_cast<size_t>(i)].IsKnownBreed()) {
                // The first horse of a known breed is taken. If slot 7 of 3 horses was clamped to
                // 2 and that breed is unknown, a known horse at 0 is chosen; with no known breed
                // at all the clamped slot stands.
                slot = i;
                break;
            }
    // Compared once after both corrections, so a slot that needed both is logged a single time.
    if (slot != activeHorseSlot) {
        engine::Log::Warningf("savegame repair: activeHorseSlot {} is outside the {} horses; now {}",
                              activeHorseSlot, count, slot);
        activeHorseSlot = slot;
        changed = true;
    }

    for (int i = 0; i < count; ++i) {
        Horse& horse = (*horses)[static_cast<size_t>(i)];
        clampCounter(horse.m_TimesRenamed, kMaxCounter, "m_TimesRenamed");
        std::vector<MinigameInfo>& games = horse.minigames;
        // Values are mended before any reordering, so the records copied below are already in
        // range.
        for (MinigameInfo& m : games) {
            clampCounter(m.numPlayed, kMaxCounter, "numPlayed");
            fixFloat(m.cooldownSeconds, 0, "cooldownSeconds");
        }
        // A list of another length is out of order at once, and the loop that compares types is
        // then skipped.
        bool inOrder = games.size() == static_cast<size_t>(kMinigameTypeCount);
        for (size_t k = 0; inOrder && k < games.size(); ++k)
            inOrder = games[k].minigameType == static_cast<MinigameType>(k);
        if (inOrder) continue;
        // One record per care action in type order; the first record of a type keeps its counters.
        std::vector<MinigameInfo> fixed = MinigameInfo::InitDefaultArray();
        std::vector<bool> seen(kMinigameTypeCount, false);
        for (const MinigameInfo& m : games) {
            int type = static_cast<int>(m.minigameType);
            // Drops records whose type is no care action, such as COUNT or NONE, and repeats of a
            // type already taken. From Groom, Card, Card the first two are kept, and the other 17
            // types stay at their unplayed defaults.
            if (type < 0 || type >= kMinigameTypeCount || seen[static_cast<size_t>(type)]) continue;
            seen[static_cast<size_t>(type)] = true;
            fixed[static_cast<size_t>(type)] = m;
        }
        // Logged before the move, while the old list can still tell its size.
        engine::Log::Warningf("savegame repair: horse {} had {} care records, not one per care action in "
                              "order; now {}",
                              i, games.size(), fixed.size());
        games = std::move(fixed);
        changed = true;
    }
    return changed;
}
