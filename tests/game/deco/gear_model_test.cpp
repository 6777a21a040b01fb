// A breed's gear model worn by a horse model: which meshes show for a horse's five ids, and the
// shown gear riding on the horse's own bones whatever clip the horse plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/data/instantiate.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/core/game.h"
#include "game/deco/gear_model.h"
#include "game/horses/horse_manager.h"
#include "game/horses/horse_template.h"
#include "game/save/save_data.h"
#include "support/test_world.h"

namespace {

class GearModelTest : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        StartNewGame("en_US");
        Seconds(1);
        tmpl = HorseManager::GetHorseTemplate(HorseType::BigBrownHorse);
        ASSERT_NE(tmpl, nullptr);
        stage = engine::GameObject::Create("Stage");
        // Another horse earlier in the same tree, as in a row of stable boxes: bones found by
        // name alone would be its bones.
        neighbour = engine::Instantiate(tmpl->horseRide.get(), &stage->transform());
        horse = engine::Instantiate(tmpl->horseRide.get(), &stage->transform());
        anim = horse->GetComponent<engine::Animation>();
        ASSERT_NE(anim, nullptr);
        gear = GearModel::Build(tmpl->pimpItemsTemplate.get(), horse, &stage->transform());
        ASSERT_NE(gear, nullptr);
    }
    std::set<std::string> Shown() const {
        std::set<std::string> out;
        for (engine::Transform* c : gear->transform().children())
            if (c->gameObject()->activeSelf() && c->gameObject()->GetComponent<engine::MeshRenderer>())
                out.insert(c->gameObject()->name);
        return out;
    }
    HorseTemplate* tmpl = nullptr;
    engine::GameObject* stage = nullptr;
    engine::GameObject* neighbour = nullptr;
    engine::GameObject* horse = nullptr;
    engine::Animation* anim = nullptr;
    engine::GameObject* gear = nullptr;
};

TEST_F(GearModelTest, ShowsOneMeshPerWornIdAndSkipsWhatIsNoItem) {
    struct Case {
        std::vector<int> ids;
        std::set<std::string> shown;
    };
    const Case cases[] = {
        {{1, 14, 25, 0, 47}, {"SaddleCloth_Default", "Saddle_Default", "Bridle_Default", "Bandages_Default"}},
        // Nothing worn, either way a save writes it.
        {{-1, 0, -1, 0, -1}, {}},
        // Unknown ids (an old phone save reaches into the hundreds) and slots past the five are
        // skipped; an id in another tab's slot is shown all the same.
        {{9, 512, 38, -1, 55, 46, 13}, {"SaddleCloth_Red", "Fun_FlowerWreath", "Bandages_Red"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        GearModel::ShowItems(gear, c.ids, false, anim);
        EXPECT_EQ(Shown(), c.shown) << c.ids.size();
        EXPECT_TRUE(gear->activeSelf());
    }
    // The active horse's own gear.
    Horse* active = HorseManager::GetHorse();
    ASSERT_NE(active, nullptr);
    active->equippedItems = {10, 23, 34, 42, 56};
    GearModel::UpdateItems(gear, true, anim);
    EXPECT_EQ(Shown(), (std::set<std::string>{"SaddleCloth_Green", "Saddle_Black", "Bridle_Green",
                                              "Fun_UnicornHorn", "Bandages_Green"}));
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// The stable's care clips are not in the gear's file: the gear must take its own horse's pose,
// not play clips of its own nor follow a neighbour.
TEST_F(GearModelTest, ShownGearTakesTheHorsesPoseInAClipTheGearFileLacks) {
    GearModel::ShowItems(gear, {1, 14, 25, 0, 47}, false, anim);
    ASSERT_TRUE(anim->Play("shake"));
    // Poses set directly: the farm's welcome hint has stopped time.
    anim->GetState("shake")->time = 0.6f;
    anim->Sample();
    neighbour->GetComponent<engine::Animation>()->Play("idle");
    neighbour->GetComponent<engine::Animation>()->Sample();
    GearModel::SyncAnis(gear, anim);
    auto* body = horse->transform().Find("Body")->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
    ASSERT_NE(body, nullptr);
    body->UpdatePose();
    for (const char* piece : {"Saddle_Default", "Bridle_Default", "Bandages_Default"}) {
        auto* mesh = gear->transform().Find(piece)->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
        ASSERT_NE(mesh, nullptr) << piece;
        mesh->UpdatePose();
        const auto& names = mesh->mesh->boneNames;
        const auto& bodyNames = body->mesh->boneNames;
        int compared = 0;
        for (size_t j = 0; j < names.size(); ++j) {
            auto k = std::find(bodyNames.begin(), bodyNames.end(), names[j]);
            if (k == bodyNames.end()) continue;
            const auto& a = mesh->jointMatrices()[j];
            const auto& b = body->jointMatrices()[static_cast<size_t>(k - bodyNames.begin())];
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row)
                    ASSERT_NEAR(a[col][row], b[col][row], 1e-4f) << piece << " " << names[j];
            ++compared;
        }
        EXPECT_GT(compared, 10) << piece;
    }
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

} // namespace
