// The night ride's pieces: the day's pumpkin, the scares, the lightning and the far props.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/platform/clock.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/events/event_manager.h"
#include "game/events/halloween_scenery.h"
#include "game/menus/info_text_popup.h"
#include "support/test_world.h"

namespace {

using engine::GameObject;

// Builds the pieces of the night ride by hand, without the ride's own scene, and checks what they
// switch on, off and give back. Objects with settings to fill in are mostly put together while
// inactive and then activated, so that their components start with everything in place. Play sets
// an evening and starts a farm, which the pumpkin and scare tests need, while the lightning and
// prop tests only load the main scene. Triggers are entered by calling OnTriggerEnter with
// m_rider, so no physics contact has to happen.
class HalloweenScenery : public stallora_test::TestWorld {
protected:
    void Play(int year, int month, int day) {
        engine::DateTime d;
        d.year = year;
        d.month = month;
        d.day = day;
        d.hour = 18;
        engine::Clock::SetFixedLocal(d);
        StartNewGame("en_US");
        Seconds(2);
        while (Popup* p = MenuController::instance->GetPopup()) {
            if (auto* info = p->gameObject()->GetComponent<InfoTextPopup>()) info->OnCloseSelf();
            else MenuController::ClosePopup();
            Seconds(0.5f);
        }
        m_rider = GameObject::Create("Rider")->AddComponent<engine::SphereCollider>();
    }
    // The hider is activated only after its places hang under it, and the frame that follows lets
    // it choose before the caller counts.
    GameObject* Places(int n) {
        GameObject* hider = GameObject::Create("Pumpkins");
        hider->SetActive(false);
        for (int i = 0; i < n; ++i) GameObject::Create("Place" + std::to_string(i))->transform().SetParent(&hider->transform());
        hider->AddComponent<PumpkinHider>();
        hider->SetActive(true);
        Frames(1);
        return hider;
    }
    // Counts the direct children by their own switch, whatever the state of the parent.
    static int On(GameObject* parent) {
        int n = 0;
        for (auto* c : parent->transform().children()) n += c->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    engine::SphereCollider* m_rider = nullptr;
};

TEST_F(HalloweenScenery, OnePumpkinHidesWhileOneMayBeFoundAndIsCollectedOnce) {
    Play(2026, 10, 12);
    // Exactly one place stays on, whether there are five to choose from or a single one.
    EXPECT_EQ(On(Places(5)), 1);
    EXPECT_EQ(On(Places(1)), 1);
    Places(0); // nowhere to hide: nothing happens
    EXPECT_TRUE(Logged("no places to hide"));

    GameObject* pumpkin = GameObject::Create("Pumpkin");
    GameObject::Create("Look")->transform().SetParent(&pumpkin->transform());
    auto* trigger = pumpkin->AddComponent<engine::SphereCollider>();
    trigger->isTrigger = true;
    auto* collect = pumpkin->AddComponent<CollectablePumpkin>();
    Frames(1);
    collect->OnTriggerEnter(m_rider);
    // A second touch of the same pumpkin must not count again, so the number stays at 1.
    collect->OnTriggerEnter(m_rider);
    EXPECT_EQ(EventManager::NumCollectedEventItem(), 1) << "once";
    EXPECT_FALSE(trigger->enabled());
    // The visible part is a child and goes off on its own, apart from the trigger.
    EXPECT_FALSE(pumpkin->transform().children().front()->gameObject()->activeSelf());
    // The clock still stands at 18:00 of the day of the find, before the next pumpkin is due at
    // 20:00, so all five places stay empty.
    EXPECT_EQ(On(Places(5)), 0) << "today's pumpkin was found";
}

TEST_F(HalloweenScenery, NoPumpkinOutsideTheEvent) {
    Play(2026, 12, 2);
    EXPECT_EQ(On(Places(5)), 0);
}

TEST_F(HalloweenScenery, AScareComesOncePerEightSecondsAndLeavesNothingOn) {
    Play(2026, 10, 12);
    GameObject* set = GameObject::Create("Scare");
    // Kept off until the three parts below are assigned, so the component does not start with
    // empty fields.
    set->SetActive(false);
    auto* box = set->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    auto* horror = set->AddComponent<HalloweenHorror>();
    auto part = [&](const char* name) {
        GameObject* g = GameObject::Create(name);
        g->transform().SetParent(&set->transform());
        g->SetActive(false);
        return g;
    };
    horror->m_Bats = part("Bats")->AddComponent<engine::ParticleSystem>();
    horror->m_GhostHorseAni = part("Ghost")->AddComponent<engine::Animator>();
    horror->m_ZombieAni = part("Zombie")->AddComponent<engine::Animator>();
    set->SetActive(true);
    Frames(1);
    // Which of the three parts appears is left open; the test only asks that at least one does.
    auto anyOn = [&] {
        return horror->m_Bats->gameObject()->activeSelf() || horror->m_GhostHorseAni->gameObject()->activeSelf() ||
               horror->m_ZombieAni->gameObject()->activeSelf();
    };
    horror->OnTriggerEnter(m_rider);
    EXPECT_TRUE(anyOn());
    EXPECT_FALSE(box->enabled()) << "no second scare at once";
    // The scare is over after 5.2 seconds but the trigger is still off. Three more make 8.2, just
    // past the eight seconds after which it can fire again.
    Seconds(5.2f);
    EXPECT_FALSE(anyOn());
    EXPECT_FALSE(box->enabled());
    Seconds(3);
    EXPECT_TRUE(box->enabled());

    // Switched off in the middle of a scare: nothing of it stays on.
    horror->OnTriggerEnter(m_rider);
    EXPECT_TRUE(anyOn());
    // The checks below read each part's own switch. An inactive parent alone would not satisfy
    // them, so the component has to turn its parts off itself, or they would show again when the
    // set comes back.
    set->SetActive(false);
    EXPECT_FALSE(horror->m_Bats->gameObject()->activeSelf());
    EXPECT_FALSE(horror->m_GhostHorseAni->gameObject()->activeSelf());
    EXPECT_FALSE(horror->m_ZombieAni->gameObject()->activeSelf());
}

TEST_F(HalloweenScenery, LightningFlashesFadeAndTheSharedLightIsGivenBack) {
    LoadScene("_main");
    Frames(1);
    auto glow = std::make_shared<engine::Material>();
    glow->SetFloat("_GlobalLight", 0.8f);
    // The fog colour is global, so it is kept here to compare with once the lightning is gone.
    const engine::Color fog = engine::RenderSettings::fogColor;
    GameObject* sky = GameObject::Create("Lightning");
    sky->SetActive(false);
    sky->AddComponent<engine::Light>();
    auto* lightning = sky->AddComponent<Lightning>();
    // The empty entry must be skipped without harm to the material beside it.
    lightning->m_UnlitIllumMaterials = {glow, nullptr};
    sky->SetActive(true);
    Frames(1);
    lightning->StartLightning(1.0f); // a full flash longer than the usual half second
    EXPECT_TRUE(lightning->flashing());
    Frames(1);
    // In the middle of a flash the exact values are not fixed, so only their limits are checked.
    EXPECT_GE(glow->GetFloat("_GlobalLight"), 0.0f);
    EXPECT_LE(engine::RenderSettings::fogColor.r, 1.0f);
    // Slightly more than the one second asked for, so the flash has run out.
    Seconds(1.05f);
    EXPECT_FALSE(lightning->flashing());
    // After a flash the timer lies between half a second and eight seconds, with 0.05 of slack at
    // the lower end.
    EXPECT_GE(lightning->timer(), 0.5f - 0.05f);
    EXPECT_LE(lightning->timer(), 8.0f);
    // Destroyed at once, so the cleanup has run before the next check. Material and fog outlive
    // this object and must return to their values from before the lightning, 0.8 for the material.
    world().DestroyImmediate(sky);
    EXPECT_FLOAT_EQ(glow->GetFloat("_GlobalLight"), 0.8f);
    EXPECT_EQ(engine::RenderSettings::fogColor.r, fog.r);
}

TEST_F(HalloweenScenery, FarPropsAreHiddenByCellAndEmptyOrBrokenGridsStayQuiet) {
    LoadScene("_main");
    Frames(1);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    cam->gameObject()->transform().SetPosition(engine::Vector3(0, 2, 0));
    GameObject* props = GameObject::Create("Props");
    props->SetActive(false);
    // With cells 10 wide, 1 and 4 fall together while 55 and 300 get a cell each, which makes
    // three groups from four props.
    for (float x : {1.0f, 4.0f, 55.0f, 300.0f}) {
        GameObject* g = GameObject::Create("Prop");
        g->transform().SetPosition(engine::Vector3(x, 0, 1));
        g->transform().SetParent(&props->transform());
    }
    auto* hider = props->AddComponent<DistanceHider>();
    hider->m_RegroupObjectsDimension = 10;
    // Despite its name the value behaves here like a plain distance: the cell near 55 stays
    // visible with 100, although 55 squared is 3025.
    hider->m_HideDistanceSqr = 100;
    props->SetActive(true);
    // The props have to be grouped and then hidden by distance before the groups are counted.
    Frames(2);
    ASSERT_EQ(hider->groups().size(), 3u) << "the two near props share a cell";
    int shown = 0;
    for (const auto& g : hider->groups()) shown += g->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 2) << "the cell 300 away is hidden";

    // Zero and negative cell sizes give no usable grid; such a hider must report it and let the
    // game go on.
    for (float cell : {0.0f, -5.0f}) {
        GameObject* odd = GameObject::Create("Odd");
        odd->SetActive(false);
        GameObject::Create("Prop")->transform().SetParent(&odd->transform());
        odd->AddComponent<DistanceHider>()->m_RegroupObjectsDimension = cell;
        odd->SetActive(true);
    }
    // A hider with no children at all has nothing to group and only has to get through its frames.
    GameObject* empty = GameObject::Create("Empty");
    empty->AddComponent<DistanceHider>();
    Frames(2);
    EXPECT_TRUE(Logged("no size"));
}

} // namespace
