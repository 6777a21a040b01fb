// The riding hall on the shipped content: the catalogue, the ridden horse (gears, steering at any
// frame rate, finite poses, slopes), the view rocking, the camera set, courses without gates or
// with one coin place, locked courses and the hall selection's latch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/resources.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/height_field_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/ui/navigation.h"
#include "game/core/game.h"
#include "game/core/marbis_utils.h"
#include "game/core/menu_controller.h"
#include "game/crosspromo/cross_promo_popup.h"
#include "game/crosspromo/cross_promo_ui.h"
#include "game/horses/horse_manager.h"
#include "game/hud/ingame_ui.h"
#include "game/riding/camera_switch.h"
#include "game/riding/challenge_overview.h"
#include "game/riding/gate.h"
#include "game/riding/gate_challenge.h"
#include "game/riding/hoof_sounds.h"
#include "game/riding/ride_ui.h"
#include "game/riding/riding_hall.h"
#include "game/riding/riding_horse.h"
#include "game/riding/ridinghall_selection.h"
#include "game/save/save_data.h"
#include "support/test_world.h"

using engine::GameObject;
using engine::Vector3;

namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A course template made in the test: gates named as given (each a 3.4 m box at z = 4 i), coin
// places. Made after the scene it is ridden in has loaded.
GameObject* MakeCourse(int id, const std::vector<std::string>& gates, int coinPlaces) {
    engine::World* w = engine::World::current();
    GameObject* root = w->CreateObject("TestCourse" + std::to_string(id), true);
    for (size_t i = 0; i < gates.size(); ++i) {
        GameObject* g = w->CreateObject(gates[i], true);
        g->transform().SetParent(&root->transform(), false);
        g->transform().SetLocalPosition({0, 0, 4.0f * static_cast<float>(i)});
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {3.4f, 2.4f, 1.6f};
        box->center = {0, 1.2f, 0};
        auto* gate = g->AddComponent<Gate>();
        gate->triggerBox = box;
        gate->allowedWalkTypes = {WalkType::All};
    }
    // Added after the gates so that the course finds them when it wakes.
    auto* c = root->AddComponent<GateChallenge>();
    c->id = id;
    c->needsUnlock = false;
    c->coinTemplate = engine::Resources::Load("riding/Coin");
    for (int i = 0; i < coinPlaces; ++i) {
        GameObject* p = w->CreateObject("coin" + std::to_string(i), true);
        p->transform().SetParent(&root->transform(), false);
        p->transform().SetLocalPosition({5, 1.3f, 2.0f * static_cast<float>(i)});
        c->coins.emplace_back(p);
    }
    return root;
}

class RidingTest : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        StartNewGame("en_US");
        Seconds(1);
        save = Game::GetSaveData();
        ASSERT_NE(save, nullptr);
        HorseManager::GetHorse()->SetEnergyRaw(100);
        save->hasSeenRiding[0] = true;
    }
    void EnterHall() {
        Game::LoadLevel("_lvl_ridinghall");
        Seconds(2.5f);
        hall = RidingHall::Running();
        ASSERT_NE(hall, nullptr);
    }
    // Starts a course and closes its tutorial.
    void Ride(int id) {
        MenuController::ClosePopup();
        hall->StartChallenge(id);
        Frames(2);
        for (int i = 0; i < 3 && MenuController::instance->GetPopup(); ++i) {
            MenuController::ClosePopup();
            Seconds(0.5f);
        }
        horse = hall->horse.get();
    }
    RideGearButton* Knob() {
        return horse && horse->m_RideUI ? horse->m_RideUI->m_GearButton.get() : nullptr;
    }
    SaveData* save = nullptr;
    RidingHall* hall = nullptr;
    RidingHorse* horse = nullptr;
};

// The catalogue is as long as the largest id; holes stay empty and read as none; negative, too
// large and repeated ids and templates without a course are left out with an error.
TEST_F(RidingTest, TheCatalogueKeepsEachCourseAtItsIdAndLeavesHolesEmpty) {
    std::vector<GameObject*> t = {MakeCourse(3, {"gate1"}, 0), MakeCourse(0, {"gate1"}, 0),
                                  MakeCourse(3, {"gate1"}, 0), MakeCourse(-1, {"gate1"}, 0),
                                  MakeCourse(12000, {"gate1"}, 0), engine::World::current()->CreateObject("NoCourse", true)};
    RidingHall::BuildCatalogue(t);
    EXPECT_EQ(RidingHall::GetNumChallenges(), 4);
    EXPECT_EQ(RidingHall::GetChallengeTemplate(3), t[0]);
    EXPECT_EQ(RidingHall::GetChallengeTemplate(0), t[1]);
    ClearLog();
    EXPECT_EQ(RidingHall::GetChallenge(1), nullptr);
    EXPECT_TRUE(Logged("challenge is null: 1"));
    EXPECT_EQ(RidingHall::GetChallenge(4), nullptr);
    RidingHall::ResetCatalogue();

    // The shipped hall: ids 0 to 23 without a hole, the first open, each opening the next.
    ASSERT_GE(RidingHall::GetNumChallenges(), 24);
    for (int id = 0; id < 24; ++id) {
        GateChallenge* c = RidingHall::GetChallenge(id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_EQ(c->needsUnlock, id != 0);
        EXPECT_EQ(c->unlockId, id < 23 ? id + 1 : -1);
        EXPECT_GT(c->targetTimeSeconds, 10);
        EXPECT_TRUE(c->challengeGroup == ChallengeGroup::Ridinghall || c->challengeGroup == ChallengeGroup::ChallengePack);
    }
}

// The overview skips ids without a course; a locked course neither starts from its slot nor from
// the hall.
TEST_F(RidingTest, LockedCoursesAndHolesAreRefused) {
    EnterHall();
    ASSERT_NE(MenuController::instance->GetPopup(), nullptr);
    auto* overview = MenuController::instance->GetPopup()->gameObject()->GetComponent<ChallengeOverviewPopup>();
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->slotCount(), 24) << "the hall's courses and the challenge pack";
    RidingHall::BuildCatalogue({MakeCourse(0, {"gate1"}, 0), MakeCourse(2, {"gate1"}, 0)});
    RidingHall::GetChallenge(2)->needsUnlock = true;

    ClearLog();
    EventInfo info;
    info.userData.intData = 2;
    overview->OnChallangeSelected(info);
    Frames(2);
    EXPECT_TRUE(Logged("challenge 2 is locked"));
    EXPECT_EQ(hall->GetChallange(), nullptr);
    hall->StartChallenge(2);
    EXPECT_EQ(hall->GetChallange(), nullptr);
    hall->StartChallenge(1);
    EXPECT_EQ(hall->GetChallange(), nullptr);
    EXPECT_TRUE(Logged("challenge is null: 1"));
    save->UnlockChallenge(2);
    hall->StartChallenge(2);
    EXPECT_NE(hall->GetChallange(), nullptr);
}

// A course without gates runs nothing and the overview comes back; with one coin place the one
// coin is placed.
TEST_F(RidingTest, ACourseWithoutGatesOrWithOneCoinPlaceDoesNotFault) {
    EnterHall();
    RidingHall::BuildCatalogue({MakeCourse(0, {}, 0), MakeCourse(1, {"gate1", "gate2"}, 1)});
    ClearLog();
    hall->StartChallenge(0);
    Frames(3);
    EXPECT_TRUE(Logged("challenge 0 cannot be ridden: it has no gates"));
    EXPECT_EQ(hall->GetChallange(), nullptr);
    EXPECT_EQ(hall->horse.get(), nullptr);

    Ride(1);
    ASSERT_NE(hall->GetChallange(), nullptr);
    GameObject* place = hall->GetChallange()->coins.empty() ? nullptr : hall->GetChallange()->coins[0].get();
    ASSERT_NE(place, nullptr);
    EXPECT_NE(place->transform().Find("Coin"), nullptr);
}

// Gates go in the order of their names, letter by letter: gate10 comes before gate2.
TEST_F(RidingTest, GatesAreRiddenInTheOrderOfTheirNames) {
    std::vector<std::string> names;
    for (int i = 1; i <= 10; ++i) names.push_back("gate" + std::to_string(i));
    EnterHall();
    RidingHall::BuildCatalogue({MakeCourse(0, names, 0)});
    Ride(0);
    ASSERT_NE(hall->GetChallange(), nullptr);
    std::vector<std::string> order;
    for (auto& g : hall->GetChallange()->gates()) order.push_back(g->gameObject()->name);
    EXPECT_EQ(order, (std::vector<std::string>{"gate1", "gate10", "gate2", "gate3", "gate4", "gate5", "gate6",
                                               "gate7", "gate8", "gate9"}));
}

// The knob's gears and the rig's gears are as many, at least two; a rig with fewer gears than
// the knob rides its last gear for the knob's higher ones.
TEST_F(RidingTest, TheKnobNeverSelectsAGearTheHorseDoesNotHave) {
    EnterHall();
    Ride(0);
    ASSERT_NE(horse, nullptr);
    ASSERT_NE(Knob(), nullptr);
    EXPECT_GE(horse->runModes.size(), 2u);
    EXPECT_EQ(Knob()->m_Gears.size(), horse->runModes.size());
    EXPECT_EQ(horse->currentRunIndex, 1);

    horse->runModes.resize(3);
    Knob()->SetGear(4);
    Frames(2);
    EXPECT_EQ(horse->currentRunIndex, 2);
    Knob()->SetGear(9);
    EXPECT_EQ(Knob()->GetGear(), 4) << "a gear beyond the knob's is ignored";
    horse->ChangeGear(-5);
    EXPECT_EQ(horse->currentRunIndex, 0);
}

// With the carrot right under the horse there is no way to face: the pose and the distance stay
// numbers, and so does everything the ride writes into the save.
TEST_F(RidingTest, ACarrotUnderTheHorseLeavesThePoseFinite) {
    EnterHall();
    Ride(0);
    ASSERT_NE(horse, nullptr);
    horse->SetEnabled(false);
    horse->currentRunIndex = 4;
    horse->stopDistance = -1;
    horse->target->transform().SetPosition(horse->transform().position());
    for (int i = 0; i < 5; ++i) horse->FollowCarrot(1 / 60.0f);
    EXPECT_TRUE(Finite(horse->transform().position()));
    EXPECT_TRUE(Finite(horse->transform().forward()));
    EXPECT_TRUE(std::isfinite(horse->travelledDistance));
}

// Held steering keys ramp in; the heading turned in a second is the same at 30 and 144 frames a
// second, and within the limit of 72 degrees a second.
TEST_F(RidingTest, SteeringRampsAndFeelsTheSameAtAnyFrameRate) {
    EnterHall();
    Ride(0);
    ASSERT_NE(horse, nullptr);
    horse->SetEnabled(false);
    auto* axis = horse->gameObject()->GetComponent<AccelerometerAxis>();
    ASSERT_NE(axis, nullptr);
    axis->SetEnabled(false);
    auto turnIn = [&](float fps, float seconds) {
        horse->totalRotation = 90;
        axis->delta = {0, 0};
        axis->Update(); // settles the key ramp at rest
        engine::Input::FeedKey(engine::KeyCode::D, true);
        engine::Input::BeginFrame();
        const float saved = engine::Time::deltaTime;
        engine::Time::deltaTime = 1 / fps;
        float first = 0;
        for (int i = 0; i < static_cast<int>(std::round(seconds * fps)); ++i) {
            axis->Update();
            horse->ReadSteering(engine::Time::deltaTime);
            if (i == 0) first = horse->totalRotation - 90;
        }
        engine::Time::deltaTime = saved;
        engine::Input::FeedKey(engine::KeyCode::D, false);
        engine::Input::BeginFrame();
        for (int i = 0; i < 30; ++i) axis->Update();
        return std::pair{horse->totalRotation - 90, first};
    };
    auto [at30, first30] = turnIn(30, 1);
    auto [at144, first144] = turnIn(144, 1);
    EXPECT_NEAR(at30, at144, 2.5f);
    EXPECT_GT(at30, 50);
    EXPECT_LE(at30, 72.1f);
    EXPECT_LT(first30, 72.0f / 30 * 0.5f) << "the first frame does not give full lock";
}

// The view rocks about its rest pose: it never drifts away, whatever the frame rate.
TEST_F(RidingTest, TheViewRocksAboutItsRestPoseAtAnyFrameRate) {
    GameObject* g = GameObject::Create("view");
    g->transform().SetLocalPosition({1, 2, 3});
    auto* shake = g->AddComponent<SinusShake>();
    shake->shakeInfo.maxMovement = {0, 0.05f, 0};
    shake->shakeInfo.rotationDelta = {1, 0, 0};
    shake->shakeInfo.speed = 10;
    const float saved = engine::Time::deltaTime;
    for (float fps : {30.0f, 144.0f}) {
        shake->iterator = 0;
        float worst = 0;
        for (int i = 0; i < static_cast<int>(20 * fps); ++i) {
            engine::Time::deltaTime = 1 / fps;
            shake->LateUpdate();
            worst = std::max(worst, glm::length(g->transform().localPosition() - Vector3(1, 2, 3)));
        }
        EXPECT_LE(worst, 0.0501f) << fps;
    }
    engine::Time::deltaTime = saved;
}

// A camera set without cameras says so and switches nothing; the views alternate otherwise.
TEST_F(RidingTest, TheCameraSwitchAlternatesViewsAndSurvivesNone) {
    GameObject* g = GameObject::Create("rig");
    auto* none = g->AddComponent<CameraSwitch>();
    ClearLog();
    none->OnNextCam({});
    EXPECT_TRUE(Logged("CameraSwitch has no cameras"));

    EnterHall();
    Ride(0);
    ASSERT_NE(horse, nullptr);
    auto* cams = horse->gameObject()->GetComponent<CameraSwitch>();
    ASSERT_NE(cams, nullptr);
    ASSERT_EQ(cams->cameras.size(), 2u);
    const int before = CameraSwitch::activeCamIndex;
    cams->OnNextCam({});
    EXPECT_EQ(CameraSwitch::activeCamIndex, (before + 1) % 2);
    EXPECT_TRUE(cams->cameras[static_cast<size_t>(CameraSwitch::activeCamIndex)]->enabled());
    EXPECT_FALSE(cams->cameras[static_cast<size_t>(1 - CameraSwitch::activeCamIndex)]->enabled());
}

// Up and down the steepest ramp the kit's ground makes, at every gait and at 30 and 144 frames a
// second, the hooves stay on the ground.
TEST_F(RidingTest, TheHorseStaysOnTheGroundUpAndDownSlopes) {
    EnterHall();
    Ride(0);
    ASSERT_NE(horse, nullptr);
    horse->SetEnabled(false);
    horse->walkArea = nullptr;
    GameObject* ramp = GameObject::Create("ramp");
    auto* hf = ramp->AddComponent<engine::HeightFieldCollider>();
    const float slope = 38;
    ramp->transform().SetPosition({-20, 0, 20});
    hf->size = {40, 40 * std::tan(slope * engine::Deg2Rad), 40};
    hf->resolution = 2;
    hf->heights = {0, 1, 0, 1};
    engine::CharacterController* cc = horse->controller.get();
    ASSERT_NE(cc, nullptr);
    GameObject* model = horse->transform().GetChild(horse->transform().childCount() - 1)->gameObject();
    for (float fps : {30.0f, 144.0f})
        for (int gear : {0, 2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << "gear " << gear << " at " << fps << " fps");
            horse->currentRunIndex = gear;
            const bool reverse = horse->runModes[static_cast<size_t>(gear)].speed < 0;
            const float x0 = reverse ? 10.0f : -16.0f;
            horse->transform().SetPosition({x0, (x0 + 20) * std::tan(slope * engine::Deg2Rad) + 0.05f, 40});
            horse->transform().SetRotation(engine::Euler(0, 90, 0));
            float worst = 0;
            for (float dir : {1.0f, -1.0f}) {
                horse->transform().SetRotation(engine::Euler(0, dir > 0 ? 90.0f : 270.0f, 0));
                for (int i = 0; i < static_cast<int>(3 * fps); ++i) {
                    const Vector3 p = horse->transform().position();
                    horse->target->transform().SetPosition(p + horse->transform().forward() * 3.5f);
                    horse->FollowCarrot(1 / fps);
                    const Vector3 q = horse->transform().position();
                    if (q.x < -19 || q.x > 19) break;
                    if (i < 10) continue; // settling onto the ramp
                    const float ground = (q.x + 20) * std::tan(slope * engine::Deg2Rad);
                    const float hooves = q.y - cc->groundGap();
                    worst = std::max(worst, std::abs(hooves - ground));
                }
            }
            EXPECT_LT(worst, 0.06f);
            (void)model;
        }
}

// The ridden horse wears the active horse's gear (the riding versions), and every shown piece
// keeps to the horse's own bones in mid-stride, leaning into a turn, and over a jump.
TEST_F(RidingTest, TheRiddenHorseWearsItsGearThroughTheRide) {
    HorseManager::GetHorse()->equippedItems = {10, 23, 34, 42, 56};
    EnterHall();
    Ride(0);
    ASSERT_NE(horse, nullptr);
    GameObject* gear = horse->gearModel();
    ASSERT_NE(gear, nullptr);
    std::set<std::string> shown;
    for (engine::Transform* c : gear->transform().children())
        if (c->gameObject()->activeSelf() && c->gameObject()->GetComponent<engine::MeshRenderer>())
            shown.insert(c->gameObject()->name);
    EXPECT_EQ(shown, (std::set<std::string>{"SaddleCloth_Green", "Saddle_Black", "Bridle_Green", "Fun_UnicornHorn",
                                            "Bandages_Green"}));
    ASSERT_TRUE(RidingHorse::horse);
    auto* body = RidingHorse::horse->transform().Find("Body")->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
    ASSERT_NE(body, nullptr);
    // Every shown piece's bones where the horse's own are, after each of these moments.
    auto expectOnTheHorse = [&](const char* when) {
        SCOPED_TRACE(when);
        body->UpdatePose();
        const auto& bodyNames = body->mesh->boneNames;
        for (const std::string& piece : shown) {
            auto* mesh = gear->transform().Find(piece)->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
            ASSERT_NE(mesh, nullptr) << piece;
            mesh->UpdatePose();
            int compared = 0;
            for (size_t j = 0; j < mesh->mesh->boneNames.size(); ++j) {
                auto k = std::find(bodyNames.begin(), bodyNames.end(), mesh->mesh->boneNames[j]);
                if (k == bodyNames.end()) continue;
                const auto& a = mesh->jointMatrices()[j];
                const auto& b = body->jointMatrices()[static_cast<size_t>(k - bodyNames.begin())];
                for (int col = 0; col < 4; ++col)
                    for (int row = 0; row < 4; ++row)
                        ASSERT_NEAR(a[col][row], b[col][row], 1e-4f) << piece << " " << mesh->mesh->boneNames[j];
                ++compared;
            }
            EXPECT_GT(compared, 3) << piece;
        }
    };
    RideGearButton* knob = Knob();
    ASSERT_NE(knob, nullptr);
    knob->SetGear(3);
    Seconds(1.3f);
    ASSERT_TRUE(horse->anim->IsPlaying("ride_trot"));
    expectOnTheHorse("trotting");
    engine::Input::FeedKey(engine::KeyCode::Left, true);
    Seconds(0.6f);
    expectOnTheHorse("trotting in a turn");
    engine::Input::FeedKey(engine::KeyCode::Left, false);
    horse->OnJump();
    Seconds(0.5f);
    ASSERT_TRUE(horse->IsJumping());
    expectOnTheHorse("in the air");
}

// A cleared jump looked at frame by frame at 30 frames a second, from the approach at a canter
// to a stride after landing: no hoof inside a pole or stand, hooves on the ground while the horse
// is not in the air (no float), and nothing jumps from one frame to the next (no pop).
TEST_F(RidingTest, AJumpClearsFrameByFrame) {
    save->unlockedChallenges = std::vector<bool>{true, true};
    EnterHall();
    Ride(1); // a straight line through a canter marker onto a blue cross
    ASSERT_NE(horse, nullptr);
    GateChallenge* course = hall->GetChallange();
    ASSERT_NE(course, nullptr);
    auto* jump = dynamic_cast<JumpGate*>(course->gates()[2].get());
    ASSERT_NE(jump, nullptr);
    ASSERT_TRUE(RidingHorse::horse);
    std::vector<engine::Transform*> hooves;
    for (const char* bone : {"ForeHoofL", "ForeHoofR", "HindHoofL", "HindHoofR"}) {
        engine::GameObject* b = MarbisUtils::FindTransformInChildren(RidingHorse::horse.get(), bone);
        ASSERT_NE(b, nullptr) << bone;
        hooves.push_back(&b->transform());
    }
    Knob()->SetGear(4);
    const float dt = 1.0f / 30;
    std::vector<Vector3> last;
    float lastY = horse->transform().position().y;
    bool jumped = false, airborne = false;
    float highest = 0;
    int after = -1;
    for (int frame = 0; frame < 30 * 12 && after != 0; ++frame) {
        runtime().Step(dt, false);
        if (!jumped && course->GetCurrentGate() == jump && horse->CanJump()) {
            horse->OnJump();
            jumped = true;
        }
        if (after < 0 && (jump->passedCorrectly || jump->passedWrong)) after = 20;
        if (after > 0) --after;
        SCOPED_TRACE(testing::Message() << "frame " << frame << (horse->IsJumping() ? " in the jump" : ""));
        std::vector<Vector3> now;
        float lowest = 1e9f;
        for (engine::Transform* h : hooves) {
            const Vector3 p = h->position();
            now.push_back(p);
            lowest = std::min(lowest, p.y);
            EXPECT_TRUE(engine::Physics::OverlapSphere(p, 0.08f, 1 << horse->jumpLayer,
                                                       engine::QueryTriggerInteraction::Ignore)
                            .empty())
                << h->gameObject()->name << " inside the jump at " << p.x << ", " << p.y << ", " << p.z;
        }
        if (horse->IsJumping()) {
            airborne = true;
            highest = std::max(highest, lowest);
        } else {
            EXPECT_LT(lowest, 0.25f) << "no hoof near the ground";
        }
        const float y = horse->transform().position().y;
        EXPECT_LT(std::abs(y - lastY), 0.1f) << "the horse pops";
        lastY = y;
        for (size_t i = 0; i < last.size(); ++i)
            EXPECT_LT(glm::length(now[i] - last[i]), 0.6f) << hooves[i]->gameObject()->name << " pops";
        last = now;
    }
    ASSERT_TRUE(jumped) << "the horse never came to the jump";
    EXPECT_TRUE(airborne);
    EXPECT_TRUE(jump->passedCorrectly) << "the jump was not cleared";
    EXPECT_GT(highest, 0.4f) << "all four hooves should leave the ground together over the poles";
}

// Each hoof is heard on its footfall: the step of the gear's gait on the ground under the horse,
// once per foot and stride however far the horse leans into a turn, and none while it stands or
// is in the air.
TEST_F(RidingTest, HoovesAreHeardOnTheirFootfallsInTheGaitOnTheGround) {
    EnterHall();
    Ride(0);
    ASSERT_NE(horse, nullptr);
    HoofSounds* hooves = horse->hoofSounds.get();
    ASSERT_NE(hooves, nullptr);
    auto* floor = world().FindObject("Floor")->GetComponent<GroundSurface>();
    ASSERT_NE(floor, nullptr);
    // Steps heard in two seconds of a gear, straight on or turning.
    auto stepsIn = [&](int gear, bool turning) {
        Knob()->SetGear(gear);
        Seconds(1); // into the gait
        engine::Input::FeedKey(engine::KeyCode::Left, turning);
        Seconds(0.3f);
        const int before = hooves->steps;
        Seconds(2);
        engine::Input::FeedKey(engine::KeyCode::Left, false);
        return hooves->steps - before;
    };
    struct Case {
        int gear;
        const char* ground;
        WalkType gait;
    };
    for (const Case& c : {Case{2, "sand", WalkType::Strode}, Case{3, "grass", WalkType::Trod},
                          Case{4, "earth", WalkType::Gallop}, Case{0, "sand", WalkType::Reverse}}) {
        SCOPED_TRACE(testing::Message() << "gear " << c.gear << " on " << c.ground);
        floor->surface = c.ground;
        const float length = horse->anim->GetState(horse->runModes[static_cast<size_t>(c.gear)].animCenter)->length();
        const int straight = stepsIn(c.gear, false);
        // Four feet a stride.
        EXPECT_NEAR(straight, 4 * 2 / length, 2);
        ASSERT_NE(hooves->lastPlayed, nullptr);
        EXPECT_EQ(hooves->lastPlayed->ground, c.ground);
        EXPECT_EQ(hooves->lastPlayed->walkType, c.gait);
        if (c.gear != 0) {
            EXPECT_NEAR(stepsIn(c.gear, true), straight, 2) << "a turn is heard twice";
        }
    }
    EXPECT_EQ(stepsIn(1, false), 0) << "a standing horse";
    // A ground without steps of its own sounds like sand.
    floor->surface = "snow";
    stepsIn(3, false);
    ASSERT_NE(hooves->lastPlayed, nullptr);
    EXPECT_EQ(hooves->lastPlayed->ground, "sand");
    // In the air.
    Knob()->SetGear(4);
    Seconds(0.5f);
    horse->OnJump();
    Frames(2);
    ASSERT_TRUE(horse->IsJumping());
    const int before = hooves->steps;
    Seconds(0.4f);
    EXPECT_EQ(hooves->steps, before);
}

// The show-jumping banner after a course the scene lists: its link waits behind the grown-up
// gate, and closing it ends the ride and shows the overview.
TEST_F(RidingTest, TheShowJumpingBannerLeadsOutOnlyThroughTheGrownUpGate) {
    EnterHall();
    Ride(0);
    ASSERT_NE(horse, nullptr);
    hall->m_BannerAppearAfterChallengesIndex = {0};
    hall->OnBack();
    Frames(2);
    Popup* top = MenuController::instance->GetPopup();
    ASSERT_TRUE(top && top->type == PopupType::BannerShowjumping);
    auto* banner = top->gameObject()->GetComponent<BannerShowjumping>();
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->link.empty());
    banner->OpenLink(EventInfo{});
    Frames(2);
    CrossPromoPopup* gate = CrossPromoUI::instance ? CrossPromoUI::instance->popup.get() : nullptr;
    ASSERT_TRUE(gate && gate->IsActive()) << "the link left without the gate";
    gate->OnDown();
    Frames(2);
    banner->OnClosePopup(EventInfo{});
    Seconds(1);
    EXPECT_EQ(hall->GetChallange(), nullptr);
    top = MenuController::instance->GetPopup();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->type, PopupType::ChallengeOverview);
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// The ride's keys are the ride's: Space jumps again and again without putting the focus on a HUD
// button (whose next Space would open a dialog in mid-ride); Tab still reaches the buttons.
TEST_F(RidingTest, SpaceDuringARideNeverPressesAHudButton) {
    EnterHall();
    Ride(0);
    ASSERT_NE(horse, nullptr);
    Knob()->SetGear(3);
    for (int i = 0; i < 3; ++i) {
        Key("Space");
        Seconds(1.5f);
        EXPECT_EQ(engine::Navigation::selected(), nullptr) << "press " << i;
        EXPECT_EQ(MenuController::instance->GetPopup(), nullptr) << "press " << i;
    }
    Key("Tab");
    Frames(2);
    EXPECT_NE(engine::Navigation::selected(), nullptr);
}

// Two quick taps on the hall's cards load the hall once.
TEST_F(RidingTest, TwoQuickTapsOnTheSelectionLoadOnce) {
    Game::LoadLevel(Game::ridinghallselectionLevel);
    Seconds(2);
    auto* selection = dynamic_cast<RidinghallSelection*>(Game::level.get());
    ASSERT_NE(selection, nullptr);
    auto* a = world().FindObject("HallAll")->GetComponent<EventListener>();
    auto* b = world().FindObject("HallFree")->GetComponent<EventListener>();
    ClearLog();
    selection->OnIconClicked(EventInfo{a, a->userData});
    selection->OnIconClicked(EventInfo{b, b->userData});
    Frames(1);
    int loads = 0;
    for (const std::string& l : logLines()) loads += l.find("load_level__lvl_ridinghall") != std::string::npos;
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Game::loadInAppItemId, "") << "the first choice holds";
}

} // namespace
