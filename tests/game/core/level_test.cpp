// The run's one main camera and how each scene's Level sets it up.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "game/core/game.h"
#include "game/core/level.h"
#include "game/framework/camera_control.h"
#include "game/framework/camera_move.h"
#include "game/framework/camera_target.h"
#include "game/framework/click_ray_cast.h"
#include "game/framework/focus_manager.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Every test starts in the main menu with the persistent camera already found, so a test can load
// another scene and compare against the same pointer.
class MainCameraTest : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        LoadScene("_main");
        Frames(3); // the main menu scene has started
        cc = CameraControl::GetInstance();
        ASSERT_NE(cc, nullptr);
    }
    bool Near(Vector3 a, Vector3 b) { return glm::length(a - b) < 1e-3f; }
    // Searches the whole world by name and gives null if the object or its component is missing.
    // Scenes reuse names such as "Camera Start", so a target must be looked up again after each
    // scene load.
    CameraTarget* Target(const std::string& name) {
        GameObject* g = world().FindObject(name);
        return g ? g->GetComponent<CameraTarget>() : nullptr;
    }
    CameraControl* cc = nullptr;
};

TEST_F(MainCameraTest, OneCameraInTheMainSceneServesEveryScene) {
    GameObject* rig = cc->gameObject();
    EXPECT_EQ(rig->tag, "MainCamera");
    // Surviving scene loads is what lets one camera serve them all; without it the farm load below
    // would destroy the rig that cc points to.
    EXPECT_TRUE(rig->dontDestroyOnLoad());
    for (bool present :
         {rig->GetComponent<Camera>() != nullptr, rig->GetComponent<CameraMove>() != nullptr,
          rig->GetComponent<FocusManager>() != nullptr, rig->GetComponent<ClickRayCast>() != nullptr,
          rig->GetComponent<AudioListener>() != nullptr})
        EXPECT_TRUE(present);
    EXPECT_EQ(world().FindObjectsOfType<Camera>().size(), 1u) << "the menu scene carries no camera";
    EXPECT_EQ(Camera::main(), rig->GetComponent<Camera>());

    // The main menu, an inner scene, rests on its start target.
    CameraTarget* menuStart = Target("Camera Start");
    ASSERT_NE(menuStart, nullptr);
    EXPECT_TRUE(cc->IsAtTarget(menuStart));
    EXPECT_TRUE(Near(rig->transform().position(), {-1.5f, 3.2f, -11}));

    // The farm starts its overview at its start pose, the drag kept inside its area.
    Game::LoadLevel(Game::farmLevel);
    // Gives the farm's Level time to load and to place the camera before its pose is read.
    Frames(2);
    EXPECT_EQ(CameraControl::GetInstance(), cc) << "the same camera, not a new one";
    EXPECT_EQ(world().FindObjectsOfType<Camera>().size(), 1u);
    EXPECT_TRUE(cc->IsInOverview());
    // Same name as the menu's target but a different object: the first one belonged to the scene
    // that has been left.
    CameraTarget* farmStart = Target("Camera Start");
    ASSERT_NE(farmStart, nullptr);
    EXPECT_TRUE(Near(rig->transform().position(), farmStart->transform().position()));
    ASSERT_NE(CameraMove::GetInstance()->cameraArea, nullptr);
    EXPECT_EQ(CameraMove::GetInstance()->cameraArea->gameObject()->name, "Camera Area");
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(MainCameraTest, AnInnerSceneWithItsOwnCameraSwitchesTheMainCameraOffWhileItRuns) {
    GameObject* own = GameObject::Create("Own Camera");
    own->tag = "MainCamera";
    auto* ownCamera = own->AddComponent<Camera>();
    // Starts switched off so that finding it enabled later proves the scene turned it on.
    ownCamera->SetEnabled(false);
    auto* ownStart = own->AddComponent<CameraTarget>();

    GameObject* scene = GameObject::Create("Inside");
    // Kept inactive while its fields are filled in, because the component reads
    // useCameraController and startCamera when it wakes or starts.
    scene->SetActive(false);
    auto* inside = scene->AddComponent<HouseInside>();
    inside->useCameraController = false;
    inside->startCamera = ownStart;
    scene->SetActive(true);
    Frames(1);
    auto* mainCamera = cc->gameObject()->GetComponent<Camera>();
    EXPECT_TRUE(ownCamera->enabled());
    EXPECT_FALSE(mainCamera->enabled());
    // The listener has to go off together with the camera, otherwise sound would still be heard
    // from the rig's position.
    EXPECT_FALSE(cc->gameObject()->GetComponent<AudioListener>()->enabled());
    EXPECT_EQ(Camera::main(), ownCamera);

    // Destroyed at once and checked without a frame in between: giving the main camera back is
    // part of the scene's own teardown, not of a later update.
    world().DestroyImmediate(scene);
    EXPECT_TRUE(mainCamera->enabled());
    EXPECT_TRUE(cc->gameObject()->GetComponent<AudioListener>()->enabled());
}

using PlaygroundCamera = stallora_test::TestWorld;

// A scene run on its own, outside the game's flow, is still seen through the game's main camera.
TEST_F(PlaygroundCamera, ASceneRunOnItsOwnGetsACopyOfTheMainCamera) {
    // This fixture never loads _main, so the camera found below can't be the one the main scene
    // normally brings.
    LoadScene("framework_test");
    Frames(2);
    CameraControl* cc = CameraControl::GetInstance();
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(cc->gameObject()->name, "Main Camera");
    EXPECT_TRUE(cc->gameObject()->dontDestroyOnLoad());
    EXPECT_NE(FocusManager::GetInstance(), nullptr);
    // The copy must be the sole camera; a second one would leave it open which of them is the main
    // camera.
    EXPECT_EQ(world().FindObjectsOfType<Camera>().size(), 1u);
    EXPECT_TRUE(cc->IsInOverview());
    EXPECT_LT(glm::length(cc->transform().position() - Vector3(0, 10, -13)), 1e-3f);
    EXPECT_TRUE(errorLines().empty());
}

} // namespace
