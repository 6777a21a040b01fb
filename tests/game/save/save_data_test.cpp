/*
 * Checks the rules of the save record and of the experience table on plain objects, with no game
 * world and no files. Most tests build a SaveData, change it through its methods and compare the
 * fields; the migration tests first leave fields missing or too short and then run
 * SavegameMigration. Two things are shared by the whole process and need care: the queue of gains,
 * which is cleared before it is counted, and the static provider of default gear, which is reset
 * after use.
 */
#include <gtest/gtest.h>

#include "game/save/gains.h"
#include "game/save/save_data.h"
#include "game/save/xp.h"

namespace {

TEST(XP, LevelsAndRequirements) {
    // Level n begins at 10 * n * n experience: 10 for level 1, 40 for level 2, 490 for level 7 and
    // 16000 for level 40. A negative amount gives level 0.
    struct Case {
        int xp, level;
    } cases[] = {{0, 0}, {9, 0}, {10, 1}, {39, 1}, {40, 2}, {16000, 40}, {-5, 0}};
    for (auto c : cases)
        EXPECT_EQ(XP::GetLevelFromXp(c.xp), c.level) << c.xp;
    EXPECT_EQ(XP::GetXpForLevel(7), 490);
    // Entry i holds the requirement of level i + 1 up to index 39. After that the table drops from
    // 16000 to 1000, so counting the entries within reach of 16000 would give more than 40 levels.
    EXPECT_EQ(XP::requiredXP[0], 10);
    EXPECT_EQ(XP::requiredXP[39], 16000);
    EXPECT_EQ(XP::requiredXP[40], 1000);
    EXPECT_EQ(XP::requiredXP[58], 1440);
}

TEST(XP, StarsMedalAndRidingExperience) {
    struct Case {
        // Three stars need every gate; a single miss costs the third one, even at 5 of 6. A ride
        // with gates but none completed still earns one star, and a ride without gates earns none.
        int completed, failed, stars;
    } cases[] = {{3, 0, 3}, {2, 1, 2}, {1, 2, 1}, {1, 3, 1}, {0, 2, 1}, {0, 0, 0}};
    for (auto c : cases) {
        RidingResult r;
        r.gatesCompleted = c.completed;
        r.gatesFailed = c.failed;
        EXPECT_EQ(XP::CalculateStars(r), c.stars) << c.completed << "/" << c.failed;
    }
    RidingResult exact;
    exact.laptime = 30;
    exact.gatesCompleted = 5;
    // A lap of exactly the medal time still wins the medal, but a failed gate loses it whatever
    // the time. The experience is 4 * 7 = 28 for three stars with the medal, and 2 * 7 = 14 for
    // two stars without.
    EXPECT_TRUE(XP::HasMedal(exact, 30));
    EXPECT_EQ(XP::CalculateXp(exact, 30, 7), 28);
    exact.gatesFailed = 1;
    EXPECT_FALSE(XP::HasMedal(exact, 30));
    EXPECT_EQ(XP::CalculateXp(exact, 30, 7), 14); // 5 of 6 gates: two stars
}

TEST(SaveDataModel, ExperienceGrantsOneCoinPerLevelUpAndMoneyIsUnbounded) {
    // 30 experience reaches level 1 and 1000 reaches level 10, yet both pay one coin: it is paid
    // once per call that raises the level, not once per level.
    for (int delta : {30, 1000}) {
        Gains::Clear();
        SaveData s;
        s.AddXp(delta);
        EXPECT_EQ(s.m_money, 1) << delta;
        // One coin and the experience, as gains for the HUD.
        ASSERT_EQ(Gains::Queued().size(), 2u);
        EXPECT_EQ(Gains::Queued()[0].kind, GainKind::Money);
        EXPECT_EQ(Gains::Queued()[1].kind, GainKind::XP);
        EXPECT_EQ(Gains::Queued()[1].amount, delta);
    }
    SaveData s;
    s.m_money = 3;
    s.AddMoney(-5);
    EXPECT_EQ(s.GetMoney(), -2);
    s.AddXp(5); // no new level
    EXPECT_EQ(s.GetMoney(), -2);
}

TEST(SaveDataModel, EnergyIsClampedAndOnlyGainsBelowTheTopAreShown) {
    Horse h;
    Gains::Clear();
    h.SetEnergy(150);
    EXPECT_EQ(h.energy(), 100);
    // Filling up to the top queues no gain, and neither does the fall to 0 that follows. Only the
    // rise from 0 to 40 is queued, as the difference of 40.
    EXPECT_TRUE(Gains::Queued().empty());
    h.SetEnergy(-3);
    EXPECT_EQ(h.energy(), 0);
    h.SetEnergy(40);
    EXPECT_EQ(h.energy(), 40);
    ASSERT_EQ(Gains::Queued().size(), 1u);
    EXPECT_EQ(Gains::Queued()[0].kind, GainKind::Energy);
    EXPECT_EQ(Gains::Queued()[0].amount, 40);
    Gains::Clear();
}

TEST(SaveDataModel, ChallengeRecordsAndUnlocks) {
    SaveData s;
    EXPECT_EQ(s.GetChallengeInfoArrayForCurrentHorse(), nullptr);
    s.AddHorse(HorseType::BigBrownHorse);
    // Asking for a record creates it when there is none, and the reference leads to the stored
    // one, so numPlayed is still 2 on the next call. The bare call for 9 is there only to create a
    // second record.
    s.GetChallengeInfoForCurrentHorse(4).numPlayed = 2;
    s.GetChallengeInfoForCurrentHorse(9);
    EXPECT_EQ(s.GetChallengeInfoForCurrentHorse(4).numPlayed, 2);
    ASSERT_EQ(s.riding.size(), 2u);
    // A new record starts with a best time far above any real lap.
    EXPECT_EQ(s.riding[1].best.laptime, 1e9f);

    EXPECT_FALSE(s.IsChallengeUnlocked(3));
    EXPECT_TRUE(s.IsChallengeUnlocked(3, false));
    // The list grows just far enough to hold the index: unlocking 3 makes four entries, and
    // unlocking 1 then only sets one of them. An index past the end, such as 50, reads as locked.
    s.UnlockChallenge(3);
    s.UnlockChallenge(1);
    ASSERT_TRUE(s.unlockedChallenges);
    EXPECT_EQ(*s.unlockedChallenges, (std::vector<bool>{false, true, false, true}));
    EXPECT_FALSE(s.IsChallengeUnlocked(50));
}

TEST(SavegameMigration, UnlocksByExperienceAndCreatesMissingRecords) {
    SaveData s;
    s.m_xp = 640;
    s.hasSeenRiding = std::vector<bool>(12, true);
    s.achievementData.emplace();
    s.achievementData->strokeGameCounts = {4, 5};
    s.purchasedDecoIds.reset();
    s.SavegameMigration();

    ASSERT_TRUE(s.unlockedChallenges);
    ASSERT_EQ(s.unlockedChallenges->size(), 59u);
    for (size_t i = 0; i < 59; ++i) {
        // 640 is exactly the requirement of level 8, entry 7 of the table, so the limit itself
        // counts. Entries 55 to 57 lie outside the rising part and open as well, while 58 needs
        // 1440.
        bool expected = i <= 7 || i == 55 || i == 56 || i == 57;
        EXPECT_EQ((*s.unlockedChallenges)[i], expected) << i;
    }
    // Short lists are lengthened and keep what they held; the new places are false or zero.
    ASSERT_EQ(s.hasSeenRiding.size(), 14u);
    EXPECT_TRUE(s.hasSeenRiding[11]);
    EXPECT_FALSE(s.hasSeenRiding[12] || s.hasSeenRiding[13]);
    ASSERT_EQ(s.achievementData->strokeGameCounts.size(), 19u);
    EXPECT_EQ(s.achievementData->strokeGameCounts[1], 5);
    ASSERT_TRUE(s.ponyAchievementData);
    EXPECT_EQ(s.ponyAchievementData->strokeGameCounts.size(), 19u);
    EXPECT_TRUE(s.purchasedDecoIds && s.purchasedDecoIds->empty());
}

// Records are kept by other code across frames: adding horses or challenge records, or removing
// another horse, must not move the records already handed out. (Only addresses are compared.)
TEST(SaveDataModel, RecordsStayWhereTheyAreWhileTheListsChange) {
    using H = HorseType;
    SaveData s;
    for (H t : {H::Tinker, H::Mustang, H::Tinker, H::Appaloosa})
        s.AddHorse(t);
    s.activeHorseSlot = 3;
    // Taken before the lists change and compared by address afterwards. A vector would fail here,
    // as growing it moves its elements.
    const Horse* active = s.GetActiveHorse();
    const Horse* mustang = &(*s.horses)[1];
    const RidingChallengeInfo* challenge = &s.GetChallengeInfoForCurrentHorse(4);

    for (int i = 0; i < 40; ++i) {
        s.AddHorse(H::Unicorn);
        s.GetChallengeInfoForCurrentHorse(100 + i);
    }
    EXPECT_EQ(s.GetActiveHorse(), active) << "adding horses moved the active horse";
    EXPECT_EQ(&s.GetChallengeInfoForCurrentHorse(4), challenge) << "new challenge records moved an old one";

    // The migration removes the second Tinker; the horses after it keep their records.
    s.SavegameMigration();
    // The index drops from 3 to 2 with the removed horse, but the record stays at its address.
    EXPECT_EQ(s.activeHorseSlot, 2);
    EXPECT_EQ(s.GetActiveHorse(), active);
    EXPECT_EQ(s.GetActiveHorse()->horseType, H::Appaloosa);
    EXPECT_EQ(&(*s.horses)[1], mustang);
}

TEST(SavegameMigration, LevelMoneyIsGrantedOnce) {
    SaveData s;
    // 250 experience is level 5, hence five coins. The flag hasGotLevelMoney keeps the second run
    // from paying them again.
    s.m_xp = 250;
    s.SavegameMigration();
    EXPECT_EQ(s.m_money, 5);
    s.SavegameMigration();
    EXPECT_EQ(s.m_money, 5);
    EXPECT_TRUE(s.hasGotLevelMoney);
}

TEST(SavegameMigration, SecondTinkerIsRemovedAndTheSelectionStaysInTheList) {
    using H = HorseType;
    struct Case {
        int activeBefore;
        int activeAfter;
    } cases[] = {{0, 0}, {2, 2}, {3, 2}};
    // The Tinker at index 3 is removed. A selection before it stays, and a selection on it falls
    // back to 2, the new last index.
    for (auto c : cases) {
        SaveData s;
        for (H t : {H::BigBrownHorse, H::Tinker, H::BigWhiteHorse, H::Tinker})
            s.AddHorse(t);
        s.activeHorseSlot = c.activeBefore;
        s.SavegameMigration();
        ASSERT_EQ(s.horses->size(), 3u);
        EXPECT_EQ((*s.horses)[2].horseType, H::BigWhiteHorse);
        EXPECT_EQ(s.activeHorseSlot, c.activeAfter) << c.activeBefore;
        EXPECT_NE(s.GetActiveHorse(), nullptr);
    }
    // A selection after the removed horse follows its horse.
    SaveData s;
    for (H t : {H::Tinker, H::Tinker, H::Mustang})
        s.AddHorse(t);
    s.activeHorseSlot = 2;
    s.SavegameMigration();
    EXPECT_EQ(s.GetActiveHorse()->horseType, H::Mustang);
}

TEST(SavegameMigration, DefaultGearIsFilledForShortListsWhenTheCatalogueProvidesIt) {
    SaveData s;
    s.AddHorse(HorseType::Appaloosa).equippedItems = {1, 2, 3, 4};
    s.SavegameMigration();
    EXPECT_EQ((*s.horses)[0].equippedItems.size(), 4u); // no catalogue yet: left for a later start
    // Four items are one short of the default five, so the whole list is replaced, not topped up:
    // 1 to 4 are gone.
    SaveData::defaultEquipmentProvider = [](const Horse&) { return std::vector<int>{10, 20, 30, 40, 50}; };
    s.SavegameMigration();
    EXPECT_EQ((*s.horses)[0].equippedItems, (std::vector<int>{10, 20, 30, 40, 50}));
    SaveData::defaultEquipmentProvider = nullptr;
}

} // namespace
