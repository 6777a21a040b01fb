#pragma once

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "game/framework/camera_control.h"
#include "game/framework/camera_move.h"
#include "game/framework/focus_manager.h"
#include "support/test_world.h"

namespace stallora_test {

// A world with a focus manager and a main camera carrying the camera control and drag, over a
// camera area of x, z in -20..20 and y in -2..18. The camera looks straight ahead (yaw 0).
class CameraRig : public TestWorld {
protected:
    engine::GameObject* cam = nullptr;
    CameraControl* cc = nullptr;
    CameraMove* move = nullptr;
    engine::BoxCollider* area = nullptr;

    void SetUp() override {
        TestWorld::SetUp();
        // The screen size outlives a world; other tests change it.
        engine::Device::SetScreenSize(1280, 720);
        engine::GameObject::Create("FocusManager")->AddComponent<FocusManager>();
        engine::GameObject* areaObject = engine::GameObject::Create("CameraArea");
        areaObject->transform().SetPosition({0, 8, 0});
        area = areaObject->AddComponent<engine::BoxCollider>();
        area->size = {40, 20, 40};
        // Not a physical obstacle: a disabled box still gives its bounds.
        area->SetEnabled(false);

        cam = engine::GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 8, 0});
        cam->AddComponent<engine::Camera>();
        cc = cam->AddComponent<CameraControl>();
        move = cam->AddComponent<CameraMove>();
        move->cameraArea = area;
        Frames(1);
    }
    engine::Vector3 MoveTargetPosition() const { return cc->moveTarget->transform().position(); }
};

} // namespace stallora_test
