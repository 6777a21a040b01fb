#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/enum_list.h"
#include "game/save/record_list.h"

// The persistent state of one save game and the records inside it. Member order is the order
// of the save file; see SaveGameManager.

#define STALLORA_HORSE_TYPES(X, R)                                                                           \
    X(None, 0)                                                                                               \
    X(BigBrownHorse, 1)                                                                                      \
    X(UNUSED_PinkHorse_TEST, 2)                                                                              \
    X(UNUSED_BigBrownHorse_TEST, 3)                                                                          \
    X(BigWhiteHorse, 4)                                                                                      \
    X(PremiumPony, 5)                                                                                        \
    X(Appaloosa, 6)                                                                                          \
    X(ShireHorse, 7)                                                                                         \
    X(Quarterhorse, 8)                                                                                       \
    X(Clydesdale, 9)                                                                                         \
    X(Mustang, 10)                                                                                           \
    X(Knabstrupper, 11)                                                                                      \
    X(Unicorn, 12)                                                                                           \
    X(Tinker, 13)                                                                                            \
    X(Halloween18, 14)                                                                                       \
    X(Christmas18, 15)                                                                                       \
    X(COUNT, 16)
STALLORA_ENUM_CLASS(HorseType, STALLORA_HORSE_TYPES);

#define STALLORA_MINIGAME_TYPES(X, R)                                                                        \
    X(Groom, 0)                                                                                              \
    X(Card, 1)                                                                                               \
    X(Comb, 2)                                                                                               \
    X(Brush, 3)                                                                                              \
    X(Wash, 4)                                                                                               \
    X(Water, 5)                                                                                              \
    X(ScratchFeet, 6)                                                                                        \
    X(FatFeet, 7)                                                                                            \
    X(Feed, 8)                                                                                               \
    X(Drink, 9)                                                                                              \
    X(Clean, 10)                                                                                             \
    X(Stroke, 11)                                                                                            \
    X(Clean2, 12)                                                                                            \
    X(ScratchFeet2, 13)                                                                                      \
    X(ScratchFeet3, 14)                                                                                      \
    X(ScratchFeet4, 15)                                                                                      \
    X(FatFeet2, 16)                                                                                          \
    X(FatFeet3, 17)                                                                                          \
    X(FatFeet4, 18)                                                                                          \
    X(COUNT, 19)                                                                                             \
    X(NONE, 20)
STALLORA_ENUM_CLASS(MinigameType, STALLORA_MINIGAME_TYPES);

inline constexpr int kMinigameTypeCount = static_cast<int>(MinigameType::COUNT);

// Member names as the save file writes them; empty for values without a name.
std::string_view HorseTypeName(HorseType type);
std::string_view MinigameTypeName(MinigameType type);
// False when the name is not a member.
bool ParseHorseType(std::string_view name, HorseType& out);
bool ParseMinigameType(std::string_view name, MinigameType& out);

class Horse;

struct MinigameInfo {
    MinigameType minigameType = MinigameType::Groom;
    int numPlayed = 0;
    float cooldownSeconds = 0;

    // One entry per care action, in type order, all unplayed and ready.
    static std::vector<MinigameInfo> InitDefaultArray();
    // The horse's record of a care action; a list of 18 entries or fewer (an old save) is first
    // extended to one per action, keeping the counters it had. None for a type that is no action.
    static MinigameInfo* GetMinigameInfo(MinigameType type, Horse& horse);
    // Games of that type won by all horses of the running save (0 without one).
    static int GetNumPlayedAll(MinigameType type);
    bool operator==(const MinigameInfo&) const = default;
};

struct RidingResult {
    float laptime = 1e9f; // no time ridden yet
    int gatesCompleted = 0;
    int gatesFailed = 0;
    bool operator==(const RidingResult&) const = default;
};

struct RidingChallengeInfo {
    int id = 0;
    int numPlayed = 0;
    RidingResult best;
    RidingResult last;
    bool operator==(const RidingChallengeInfo&) const = default;
};

struct BaseAchievementData {
    int numCorrectGates = 0;
    float travelledDistance = 0;
    float travelledDistanceFreeride = 0;
    std::vector<int> strokeGameCounts = std::vector<int>(kMinigameTypeCount, 0);
    bool operator==(const BaseAchievementData&) const = default;
};

struct AchievementData : BaseAchievementData {
    int numClickedAchievementButton = 0;
    int numCollectedCoins = 0;
    std::vector<int> completedAchievements;
    bool operator==(const AchievementData&) const = default;
};

class Horse {
public:
    static constexpr float MAX_ENERGY = 100;

    int slot = 0;
    HorseType horseType = HorseType::None;
    std::string horseName;
    std::vector<MinigameInfo> minigames;
    std::vector<int> equippedItems;
    bool m_IsOnPaddock = false;
    int m_TimesRenamed = 0;
    // The breed as a newer version wrote it when this version does not know it (horseType is then
    // None): the horse is kept and written back as it came, but never shown.
    std::string unknownBreed;

    // False for a horse of a breed this version does not know.
    bool IsKnownBreed() const { return unknownBreed.empty(); }

    float energy() const { return m_energy; }
    // Clamps to 0..MAX_ENERGY; a gain below the maximum posts an energy gain for the HUD.
    void SetEnergy(float value);
    // Stores the value as read from a file, clamped, without telling the HUD.
    void SetEnergyRaw(float value);

    bool operator==(const Horse&) const = default;

private:
    float m_energy = 0;
};

class SaveData {
public:
    // What a real save never comes near; a file past these is refused, gains stop at them.
    static constexpr int kMaxMoney = 999'999'999;
    static constexpr int kMaxXp = 999'999'999;
    static constexpr size_t kMaxHorses = 64;            // the breeds number 16
    static constexpr size_t kMaxTextBytes = 256;        // names are 12 characters
    static constexpr size_t kMaxListEntries = 10'000;
    static constexpr size_t kMaxChallengeRecords = 10'000; // one per challenge id
    static constexpr size_t kMaxFileBytes = 16u << 20;  // real saves are tens of kilobytes
    static constexpr int kMaxCounter = 999'999'999;      // games played, gates, coins collected

    // Why the reader would refuse the record as the writer writes it (too many horses or list
    // entries, a text too long, a file too large), or empty when it reads back.
    std::string CheckLimits() const;
    static std::string CheckFileSize(size_t bytes);

    // A text as it may enter the record: well-formed for the file (engine::XmlSafeText) and cut,
    // at a character boundary, to kMaxTextBytes.
    static std::string CleanText(std::string_view text);

    std::string name = "noname";
    int m_xp = 0;
    int m_money = 0;
    std::optional<RecordList<Horse>> horses;
    int activeHorseSlot = 0;
    RecordList<RidingChallengeInfo> riding;
    RecordList<RidingChallengeInfo> ponyRiding;
    std::optional<std::vector<bool>> unlockedChallenges;
    bool hasSeenStable = false;
    bool hasSeenEnergyFullMessage = false;
    bool hasSeenWelcomeMessage = false;
    std::vector<bool> hasSeenRiding = std::vector<bool>(14, false);
    bool hasSeenShopMessage = false;
    bool hasPurchasedDecoItem = false;
    bool hasSeenSaddleHouseUnlockMessage = false;
    bool saddleHouseUnlocked = false;
    std::optional<AchievementData> achievementData;
    std::optional<BaseAchievementData> ponyAchievementData;
    std::optional<std::vector<int>> purchasedDecoIds = std::vector<int>{};
    int highestKnownDecoId = 0;
    bool hasGotLevelMoney = false;
    bool hasSeenStablePaddockMessage = false;
    bool hasSeenStableNameTagMessage = false;
    bool hasSeenPaddockInteractMessage = false;
    bool hasSeenPaddockReturnMessage = false;
    std::vector<int> giftIds;
    int eventCollectedItems = 0;
    std::optional<std::string> eventLastCollect;
    std::string eventName;
    bool eventDoubled = true;
    std::string lastSaveVersion;

    int GetXp() const { return m_xp; }
    int GetMoney() const { return m_money; }
    // Adds experience; one coin when the level rises (however many levels); saves. Saturates at
    // ±kMaxXp.
    void AddXp(int delta);
    // Callers that pay check the balance first; saturates at ±kMaxMoney. Does not save.
    void AddMoney(int delta);
    void SetMoney(int n);

    // The record of a challenge, appended when missing. All horses share one list. Records stay
    // where they are while the lists grow, so a record may be kept.
    RidingChallengeInfo& GetChallengeInfoForCurrentHorse(int challengeId);
    // `riding` when an active horse exists, else none.
    RecordList<RidingChallengeInfo>* GetChallengeInfoArrayForCurrentHorse();
    RecordList<RidingChallengeInfo>& GetChallengeInfoArray(bool pony);

    // Whether challenge `id` is unlocked when it needs unlocking at all.
    bool IsChallengeUnlocked(int id, bool needsUnlock = true) const;
    static constexpr int kMaxChallengeId = 9999;
    void UnlockChallenge(int id);

    // The horse at activeHorseSlot, or none. Horses stay where they are when others are added or
    // removed; a horse that is removed itself is gone.
    Horse* GetActiveHorse();
    // Whether one more horse fits below kMaxHorses (the reader refuses more).
    bool CanAddHorse() const { return !horses || horses->size() < kMaxHorses; }
    // Appends a fresh record of the breed (slot = its index, 19 care records, default gear when
    // the gear catalogue provides it). Does not save. Callers check CanAddHorse first: the game
    // adds horses only through HorseManager::AddHorse, which does.
    Horse& AddHorse(HorseType type);

    // Writes the running record to its slot (AddXp saves). The scene flow, a folder above the
    // records, wires it once at start-up.
    static inline void (*autosave)() = nullptr;
    // The record being played (none in the menus), for the folders below the scene flow; the
    // scene flow installs the source once at start-up.
    static inline SaveData* (*runningSource)() = nullptr;
    static SaveData* Running() { return runningSource ? runningSource() : nullptr; }

    // Default gear of a horse, installed by the gear catalogue; without it new horses start bare
    // and the migration leaves short gear lists for a later start.
    static inline std::function<std::vector<int>(const Horse&)> defaultEquipmentProvider;

    // Brings records of earlier versions up to the present shape; runs whenever play starts.
    void SavegameMigration();
    // Mends what a damaged or hand-edited file can hold and later code would trip over (coins,
    // experience and every other counter out of range, times and distances that are no number,
    // the active slot outside the horses or on a horse of an unknown breed, care records missing,
    // doubled or out of order); runs on every load and logs each repair. True when anything
    // changed.
    bool RepairOnLoad();

    bool operator==(const SaveData&) const = default;
};
