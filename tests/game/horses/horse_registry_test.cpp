/*
 * Checks the two sides of the horse registry: the breed templates that come with the "_main" scene
 * and the horses a save owns. Some tests load the scene or start a whole game, others put a small
 * hand-made record in place of the running save by swapping SaveData::runningSource. The two can
 * be combined, with templates from the scene and horses from the record. That source outlives a
 * single test, so the fixture has to put it back.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/game_object.h"
#include "engine/core/utf8.h"
#include "engine/platform/device.h"
#include "engine/render/texture.h"
#include "game/core/game.h"
#include "game/core/save_game_helper.h"
#include "game/deco/deco_item.h"
#include "game/deco/deco_manager.h"
#include "game/horses/horse_manager.h"
#include "game/horses/horse_template.h"
#include "game/loca/loca_manager.h"
#include "game/save/save_data.h"
#include "game/save/save_game_manager.h"
#include "game/save/save_game_slot.h"
#include "support/test_world.h"

namespace {

using H = HorseType;

class HorseRegistry : public stallora_test::TestWorld {
protected:
    // A record with the given breeds, not a whole game: what the registry reads.
    SaveData& Record(std::initializer_list<H> breeds) {
        // Starts from an empty record each time, so breeds get slots in the order listed:
        // {BigBrownHorse, PremiumPony, Tinker} become 0, 1 and 2. Both achievement blocks are
        // optional and must be created here, since the tests take their addresses. The source
        // lambda captures nothing and reads the static pointer instead.
        m_save = SaveData{};
        m_save.achievementData.emplace();
        m_save.ponyAchievementData.emplace();
        for (H b : breeds) m_save.AddHorse(b);
        SaveData::runningSource = [] { return s_running; };
        s_running = &m_save;
        return m_save;
    }
    void TearDown() override {
        // Restores the usual source only if Record replaced it. s_running stays set even when a
        // test installs a null source of its own, so that case is put back too. It has to happen
        // before m_save goes away with the fixture.
        if (s_running) SaveData::runningSource = [] { return SaveGameHelper::GetSaveData(); };
        s_running = nullptr;
        TestWorld::TearDown();
    }
    SaveData m_save;
    static inline SaveData* s_running = nullptr;
};

TEST_F(HorseRegistry, EveryBreedOfTheStableHasOneCompleteTemplate) {
    LoadScene("_main");
    Frames(2);
    ASSERT_EQ(HorseManager::GetNumHorses(), 13);
    EXPECT_TRUE(Logged("horse prefab: Appaloosa"));
    const H breeds[] = {H::BigBrownHorse, H::BigWhiteHorse, H::Tinker,     H::PremiumPony, H::Appaloosa,
                        H::ShireHorse,    H::Quarterhorse,  H::Clydesdale, H::Mustang,     H::Knabstrupper,
                        H::Unicorn,       H::Halloween18,   H::Christmas18};
    std::set<H> seen;
    for (H b : breeds) {
        HorseTemplate* t = HorseManager::GetHorseTemplate(b);
        // Stops the test on a missing template, because the lines below dereference it.
        ASSERT_NE(t, nullptr) << HorseTypeName(b);
        // Collects the breed each template claims, not the one asked for. Two lookups answered by
        // the same template would leave fewer than 13 entries.
        seen.insert(t->horseType);
        EXPECT_TRUE(t->horseRide && t->horseStable && t->ghostHorse) << HorseTypeName(b);
        EXPECT_TRUE(t->iconTexture && t->iconTexture->width() > 0) << HorseTypeName(b);
        EXPECT_FALSE(t->hideObjects.empty()) << HorseTypeName(b);
        ASSERT_TRUE(t->strokeGameStuff) << HorseTypeName(b);
        EXPECT_NE(t->strokeGameStuff->transform().Find("hitboxes"), nullptr) << HorseTypeName(b);
        ASSERT_TRUE(t->pimpItemsTemplate) << HorseTypeName(b);
        // A text key that is not found comes back with this prefix, so a name without it has a
        // translation.
        EXPECT_FALSE(LocaManager::GetString(t->horseName).starts_with("UNKNOWN_LOCA_")) << t->horseName;
    }
    EXPECT_EQ(seen.size(), 13u);
    // The message after << is built only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_F(HorseRegistry, DefaultNamesFitTheNameBoardInEveryLanguage) {
    for (const char* locale : {"en_US", "de_DE"}) {
        // Set before the scene loads, so the templates and default names are read under this
        // language. The restart at the end gives the next language a new start.
        engine::Device::SetLocaleOverride(locale);
        LoadScene("_main");
        Frames(2);
        for (auto& t : HorseManager::horseTemplates()) {
            std::string name = HorseManager::GetDefaultHorseName(t->horseType);
            EXPECT_FALSE(name.empty());
            // The same 12 that the name board allows, counted in characters: a German umlaut is
            // one character but two bytes.
            EXPECT_LE(engine::DecodeUtf8(name).size(), 12u) << locale << ": " << name;
        }
        Restart();
    }
}

TEST_F(HorseRegistry, ANewGameSavesElevenNamedHorsesWearingTheirDefaultGear) {
    StartNewGame("de_DE");
    SaveData* save = Game::GetSaveData();
    ASSERT_NE(save, nullptr);
    // There are 13 templates, but a new game hands out only 11 of the breeds.
    ASSERT_EQ(save->horses->size(), 11u);
    EXPECT_EQ((*save->horses)[0].horseName, "Kakao");
    EXPECT_EQ((*save->horses)[1].horseName, "Schneeflocke");
    EXPECT_EQ((*save->horses)[10].horseName, "Pfeffer");

    // What the file holds, read back as the next start reads it.
    auto loaded = SaveGameManager::LoadSaveGame("savegame1.xml");
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->horses->size(), 11u);
    std::set<std::string> names;
    for (const Horse& h : *loaded->horses) {
        names.insert(h.horseName);
        ASSERT_EQ(h.equippedItems.size(), 5u) << h.horseName;
        // The position in equippedItems is the number of the deco tab, so the index can be cast
        // straight to DecoTab.
        for (int slot = 0; slot < kDecoSlotCount; ++slot) {
            int id = h.equippedItems[static_cast<size_t>(slot)];
            DecoItem* worn = DecoManager::GetWornItem(h, static_cast<DecoTab>(slot));
            // The premium pony is the exception: it wears something in the fun slot as well, and
            // its gear is of the pony's own unlock type instead of the default one.
            if (slot == static_cast<int>(DecoTab::Fun) && h.horseType != H::PremiumPony) {
                // No default fun item: the slot holds 0, nothing worn.
                EXPECT_EQ(id, 0) << h.horseName;
                EXPECT_EQ(worn, nullptr);
                continue;
            }
            ASSERT_NE(worn, nullptr) << h.horseName << " slot " << slot;
            EXPECT_EQ(worn->decoType, h.horseType == H::PremiumPony ? DecoItem::DecoType::UnlockByPonyInapp
                                                                    : DecoItem::DecoType::DefaultItem);
        }
    }
    EXPECT_EQ(names.size(), 11u) << "every breed has a name of its own";
    EXPECT_TRUE(Logged("default equipment: 1, 14, 25, 0, 47"));
}

TEST_F(HorseRegistry, LooksUpSelectsAndAppendsHorsesOfTheRunningSave) {
    LoadScene("_main");
    Frames(2);
    // Called after the scene has loaded, so the templates stay at 13 while the owned horses shrink
    // to three.
    SaveData& save = Record({H::BigBrownHorse, H::PremiumPony, H::Tinker});
    EXPECT_EQ(HorseManager::GetNumHorses(), 13) << "templates, not owned horses";
    EXPECT_TRUE(HorseManager::HasHorse(H::Tinker));
    EXPECT_FALSE(HorseManager::IsHorseOwned(H::Mustang));
    EXPECT_EQ(HorseManager::GetHorseSlotByType(H::Tinker), 2);
    // The 0 returned for a missing breed is also a valid slot. Callers that must tell them apart
    // need HasHorse, IsHorseOwned or a null from GetHorseByType.
    EXPECT_EQ(HorseManager::GetHorseSlotByType(H::Mustang), 0) << "not owned";
    EXPECT_EQ(HorseManager::GetHorseByType(H::Mustang), nullptr);
    EXPECT_EQ(HorseManager::GetHorseTemplateForSlot(3), nullptr);
    EXPECT_EQ(HorseManager::GetHorseTemplateForSlot(2)->horseType, H::Tinker);

    HorseManager::SelectHorseByType(H::Tinker);
    EXPECT_EQ(save.activeHorseSlot, 2);
    HorseManager::SelectHorseByType(H::Mustang);
    EXPECT_EQ(save.activeHorseSlot, 2) << "a breed not owned leaves the selection";
    EXPECT_EQ(HorseManager::GetCurrentHorseModel()->horseType, H::Tinker);

    // Compares addresses: the result must be the save's own block, not a copy, so that progress
    // written through it is kept. The pony has a separate one.
    EXPECT_EQ(HorseManager::GetCurrentHorseAchievementData(), &*save.achievementData);
    HorseManager::SelectHorseByType(H::PremiumPony);
    EXPECT_EQ(HorseManager::GetCurrentHorseAchievementData(), &*save.ponyAchievementData);

    // Taken before the append and compared after it. Horse pointers must survive the list growing;
    // storage that moves its elements would break this.
    Horse* kept = HorseManager::GetHorse();
    Horse* added = HorseManager::AddHorse(H::Mustang);
    ASSERT_NE(added, nullptr);
    // Three horses held slots 0 to 2, so the new one takes the next.
    EXPECT_EQ(added->slot, 3);
    EXPECT_EQ(added->minigames.size(), 19u);
    EXPECT_EQ(added->m_TimesRenamed, 0);
    EXPECT_FALSE(added->m_IsOnPaddock);
    EXPECT_EQ(HorseManager::GetHorse(), kept) << "the active horse stays where it was";
}

TEST_F(HorseRegistry, MissingTemplatesAndEmptyStablesAreReportedNotFatal) {
    SaveData& save = Record({});
    // No templates loaded: the breed's own name stands in, with an error line.
    Horse* h = HorseManager::AddHorse(H::Quarterhorse);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->horseName, "Quarterhorse");
    EXPECT_TRUE(Logged("no horse prefab found for horsetype: Quarterhorse"));
    EXPECT_EQ(HorseManager::GetHorseTemplate(H::Quarterhorse), nullptr);

    save.horses->clear();
    // Emptied so that the line checked below can only come from this GetHorse call.
    ClearLog();
    EXPECT_EQ(HorseManager::GetHorse(), nullptr);
    EXPECT_TRUE(Logged("no horses!"));

    // The cast gives the lambda the return type SaveData* instead of nullptr_t. With no save at
    // all, the calls below answer null or false.
    SaveData::runningSource = [] { return static_cast<SaveData*>(nullptr); };
    EXPECT_EQ(HorseManager::AddHorse(H::Tinker), nullptr);
    EXPECT_FALSE(HorseManager::IsHorseOwned(H::Tinker));
    EXPECT_EQ(HorseManager::GetCurrentHorseAchievementData(), nullptr);
}

} // namespace
