// The horses in the stable's boxes wear the gear of their records.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/core/game.h"
#include "game/horses/horse_manager.h"
#include "game/horses/horse_template.h"
#include "game/save/save_data.h"
#include "game/stable/stable.h"
#include "support/test_world.h"

namespace {

// Adds nothing to the shared fixture; it only gives this suite its own name.
class StableGearTest : public stallora_test::TestWorld {};

// The shown gear meshes below a box's horse copy, each checked to ride on that box's own horse.
std::set<std::string> WornIn(engine::GameObject* copy) {
    std::set<std::string> out;
    auto* tmpl = copy->GetComponent<HorseTemplate>();
    // Stays null when the copy has no template or the template has no stable horse.
    engine::GameObject* horse = tmpl && tmpl->horseStable ? tmpl->horseStable.get() : nullptr;
    for (auto* mesh : copy->GetComponentsInChildren<engine::SkinnedMeshRenderer>(false)) {
        // Meshes below the horse itself are its body, not gear, so they stay out of the result.
        if (horse && mesh->gameObject()->transform().IsChildOf(&horse->transform())) continue;
        // A set, so the order of the meshes does not matter and two of the same name count once.
        out.insert(mesh->gameObject()->name);
        for (auto& bone : mesh->bones) {
            // Empty bone slots are passed over; every filled one must lie below this box's horse,
            // or the gear would follow another skeleton.
            if (!bone) continue;
            EXPECT_TRUE(bone->transform().IsChildOf(&horse->transform())) << mesh->gameObject()->name;
        }
    }
    return out;
}

TEST_F(StableGearTest, EveryBoxHorseWearsItsOwnGear) {
    StartNewGame("en_US");
    Seconds(1);
    SaveData* save = Game::GetSaveData();
    ASSERT_NE(save, nullptr);
    Horse* big = HorseManager::GetHorseByType(HorseType::BigBrownHorse);
    Horse* pony = HorseManager::GetHorseByType(HorseType::PremiumPony);
    ASSERT_TRUE(big && pony);
    // Set before the level loads, so the horses are built from this record. The five entries lead
    // to only three expected meshes.
    big->equippedItems = {9, 22, -1, 38, 0};
    Game::LoadLevel("_lvl_stable");
    Seconds(1.5f);
    Stable* stable = Stable::Running();
    ASSERT_NE(stable, nullptr);
    int checked = 0;
    for (auto& copy : stable->horses) {
        if (!copy || !copy->GetComponent<HorseTemplate>()) continue;
        const HorseType type = copy->GetComponent<HorseTemplate>()->horseType;
        // WornIn leaves out inactive meshes, so a culled copy would seem to wear nothing.
        copy->SetActive(true); // out-of-sight boxes are culled
        if (type == HorseType::BigBrownHorse) {
            EXPECT_EQ(WornIn(copy.get()),
                      (std::set<std::string>{"SaddleCloth_Red", "Saddle_Chestnut", "Fun_FlowerWreath"}));
            ++checked;
        } else if (type == HorseType::PremiumPony) {
            // The test leaves the pony's record alone, so this is the gear a new game gives it.
            EXPECT_EQ(WornIn(copy.get()),
                      (std::set<std::string>{"SaddleCloth_Pony", "Saddle_Pony", "Bridle_Pony", "Fun_TailBow",
                                             "Bandages_Pony"}));
            ++checked;
        }
    }
    // Without the count, a stable missing either horse would pass unchecked; one brown horse and
    // one pony make 2.
    EXPECT_EQ(checked, 2);
}

} // namespace
