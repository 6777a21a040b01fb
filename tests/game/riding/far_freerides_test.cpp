// The winter, mountain and desert free rides on the shipped content: each scene loads with its
// challenges (chain, rewards, pictures, texts in both languages), its land rises past the walk
// area, and a long ride that runs into the edge keeps the horse on the ground and inside.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/render/terrain.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/horses/horse_manager.h"
#include "game/riding/gate.h"
#include "game/riding/gate_challenge.h"
#include "game/riding/landscape_music.h"
#include "game/riding/riding_hall.h"
#include "game/riding/riding_horse.h"
#include "game/save/save_data.h"
#include "support/test_world.h"

using engine::Vector3;

namespace {

struct Land {
    const char* scene;
    ChallengeGroup group;
    int firstId, lastId;
};

class FarFreeride : public stallora_test::TestWorld, public testing::WithParamInterface<Land> {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        StartNewGame("en_US");
        Seconds(1);
        save = Game::GetSaveData();
        ASSERT_NE(save, nullptr);
        HorseManager::GetHorse()->SetEnergyRaw(100);
        Game::LoadLevel(GetParam().scene);
        Seconds(2.5f);
        hall = RidingHall::Running();
        ASSERT_NE(hall, nullptr);
        terrain = engine::World::current()->FindObjectOfType<engine::Terrain>();
        ASSERT_NE(terrain, nullptr);
        area = hall->walkArea.get();
        ASSERT_NE(area, nullptr);
    }
    bool Inside(const Vector3& p, float margin) const {
        const Vector3 local = area->transform().InverseTransformPoint(p) - area->center;
        const Vector3 half = area->size * 0.5f;
        return std::abs(local.x) <= half.x + margin && std::abs(local.z) <= half.z + margin;
    }
    SaveData* save = nullptr;
    RidingHall* hall = nullptr;
    engine::Terrain* terrain = nullptr;
    engine::BoxCollider* area = nullptr;
};

bool HasText(const char* lang, const std::string& id) {
    pugi::xml_document doc;
    const std::filesystem::path file =
        std::filesystem::path(STALLORA_CONTENT_DIR) / "resources" / "xml" / (std::string("loca_") + lang + ".xml");
    if (!doc.load_file(file.c_str())) return false;
    const pugi::xml_node n = doc.first_child().child("Default").child(id.c_str());
    return n && std::string(n.text().get()).size() > 3;
}

// The scene's group, a walk area, ground, music; its challenges chained one to the next, each with
// a picture, rewards, a medal time, texts in English and German, gates and coins inside the
// walk area. The ground rises all round beyond the walk area.
TEST_P(FarFreeride, LoadsWithItsChallengesAndClosesItsEdgesWithLand) {
    const Land land = GetParam();
    EXPECT_EQ(hall->challengeGroup, land.group);
    EXPECT_FALSE(hall->firstVisitLocaId.empty());
    EXPECT_TRUE(HasText("en", hall->firstVisitLocaId) && HasText("de", hall->firstVisitLocaId));
    // The landscape's tune fades in and keeps to the music switch.
    LandscapeMusic* music = engine::World::current()->FindObjectOfType<LandscapeMusic>();
    ASSERT_NE(music, nullptr);
    EXPECT_NE(music->music, nullptr);
    Seconds(music->fadeTime + 0.5f);
    EXPECT_FLOAT_EQ(music->currentVolume(), music->volume);
    Game::MuteMusic(true);
    Seconds(music->fadeTime + 0.5f);
    EXPECT_EQ(music->currentVolume(), 0);
    Game::MuteMusic(false);

    for (int id = land.firstId; id <= land.lastId; ++id) {
        SCOPED_TRACE(testing::Message() << "challenge " << id);
        GateChallenge* c = RidingHall::GetChallenge(id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->challengeGroup, land.group);
        EXPECT_EQ(c->needsUnlock, id != land.firstId);
        EXPECT_EQ(c->unlockId, id < land.lastId ? id + 1 : -1);
        EXPECT_GT(c->targetTimeSeconds, 20);
        EXPECT_GE(c->energyCost, 5);
        EXPECT_LE(c->energyCost, 22);
        EXPECT_GT(c->rewardXP, 20);
        EXPECT_NE(c->overviewImage, nullptr);
        for (const std::string& text : {c->nameLocaId, c->descriptionLocaId, c->tutorialLocaId})
            EXPECT_TRUE(HasText("en", text) && HasText("de", text)) << text;
        EXPECT_GE(c->coins.size(), 2u);
        // The template's own children: its gates and coin places (it is never woken itself).
        int gates = 0;
        const engine::Transform& course = c->transform();
        for (int k = 0; k < course.childCount(); ++k) {
            const engine::GameObject* g = course.GetChild(k)->gameObject();
            gates += g->GetComponent<Gate>() != nullptr;
            EXPECT_TRUE(Inside(g->transform().position(), -4)) << g->name;
        }
        EXPECT_GE(gates, 6);
    }

    // At every side the ground already climbs where the walk area ends (no flat ground cut off by
    // the box), and thirty metres further it stands well above the open ground inside.
    const Vector3 half = area->size * 0.5f, mid = area->transform().position();
    const float inside = terrain->SampleHeight(mid);
    for (int i = 0; i < 64; ++i) {
        const float a = static_cast<float>(i) / 64 * 6.2831853f;
        const Vector3 dir(std::cos(a), 0, std::sin(a));
        const float s = 1 / std::max(std::abs(dir.x) / half.x, std::abs(dir.z) / half.z);
        const Vector3 beyond = mid + dir * (s + 30);
        EXPECT_GT(terrain->SampleHeight(beyond), inside + 4) << "at " << i * 360 / 64 << " degrees";
        EXPECT_GT(terrain->SampleHeight(mid + dir * (s + 6)), terrain->SampleHeight(mid + dir * (s - 6)) + 0.5f)
            << "at " << i * 360 / 64 << " degrees";
    }
}

// The first challenge ridden at a canter straight on, then in wide turns, for a minute:
// the horse reaches the edge, stays inside the walk area, its hooves on the ground all the way.
TEST_P(FarFreeride, ARideKeepsTheHorseOnTheGroundInsideTheWalkArea) {
    MenuController::ClosePopup();
    hall->StartChallenge(GetParam().firstId);
    Frames(2);
    for (int i = 0; i < 3 && MenuController::instance->GetPopup(); ++i) {
        MenuController::ClosePopup();
        Seconds(0.5f);
    }
    RidingHorse* horse = hall->horse.get();
    ASSERT_NE(horse, nullptr);
    engine::CharacterController* cc = horse->controller.get();
    ASSERT_NE(cc, nullptr);
    for (int i = 0; i < 3; ++i) Key("W");
    float worst = 0, far = 0;
    const Vector3 start = horse->transform().position();
    for (int step = 0; step < 240; ++step) {
        if (step > 140 && step % 20 == 0) Key("D", 40);
        else Seconds(0.25f);
        const Vector3 p = horse->transform().position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        ASSERT_TRUE(Inside(p, 1.0f)) << "left the walk area at " << p.x << ", " << p.z;
        // The round mover rests on the highest ground under it (a brook's banks, not its bed).
        float low = terrain->SampleHeight(p), high = low;
        for (const Vector3 d : {Vector3(0.6f, 0, 0), Vector3(-0.6f, 0, 0), Vector3(0, 0, 0.6f), Vector3(0, 0, -0.6f)}) {
            low = std::min(low, terrain->SampleHeight(p + d));
            high = std::max(high, terrain->SampleHeight(p + d));
        }
        const float hooves = p.y - cc->groundGap();
        const float off = std::max({0.0f, low - hooves, hooves - high});
        if (off > 0.15f) ADD_FAILURE() << "off the ground by " << off << " at " << p.x << ", " << p.z << " step " << step;
        worst = std::max(worst, off);
        far = std::max(far, glm::length(Vector3(p.x - start.x, 0, p.z - start.z)));
    }
    EXPECT_LT(worst, 0.15f);
    EXPECT_GT(far, 60);
    EXPECT_GT(horse->travelledDistance, 150);
}

INSTANTIATE_TEST_SUITE_P(Landscapes, FarFreeride,
                         testing::Values(Land{"FreerideWinter_Large", ChallengeGroup::FreerideWinter_Large, 50, 52},
                                         Land{"Freeride_Mountain", ChallengeGroup::Freeride_Mountain, 53, 55},
                                         Land{"Freeride_Desert", ChallengeGroup::Freeride_Desert, 56, 57}),
                         [](const testing::TestParamInfo<Land>& i) { return std::string(i.param.scene); });

} // namespace
