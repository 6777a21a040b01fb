// Labels that light up near the screen centre, and meshes that fade.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "game/framework/alpha_blender.h"
#include "game/framework/highlight.h"
#include "tests/game/framework/camera_rig.h"

using namespace engine;

namespace {

class HighlightTest : public stallora_test::CameraRig {
protected:
    Highlight* h = nullptr;
    Text* label = nullptr;
    MeshRenderer* mesh = nullptr;
    void SetUp() override {
        CameraRig::SetUp();
        label = GameObject::Create("Label")->AddComponent<Text>();
        label->text = "Stable";
        GameObject* g = GameObject::Create("Stable");
        mesh = g->AddComponent<MeshRenderer>();
        // The mesh gets a material of its own because the highlight tints it, and the tests read
        // that tint back through sharedMaterial().
        mesh->material = std::make_shared<Material>();
        h = g->AddComponent<Highlight>();
        h->uitext = label;
    }
    // Puts the object at a viewport point 10 units in front of the camera.
    void PlaceAtViewport(float x, float y) {
        Vector3 world = ViewportToWorld(x, y);
        h->transform().SetPosition(world);
        Frames(1);
    }
    // Undoes the camera's projection at depth 10. There the half height is tan(30°) * 10 = 5.77
    // and the half width 5.77 * 16 / 9 = 10.26, so x = 0.55 lands 0.05 * 2 * 10.26 = 1.03 units to
    // the right. The 8 and the missing x and z offsets assume a camera at (0, 8, 0).
    Vector3 ViewportToWorld(float x, float y) {
        // Yaw 0, no pitch: a 60 degree vertical field of view over a 16:9 screen.
        const float halfH = std::tan(30 * Deg2Rad) * 10, halfW = halfH * 1280.0f / 720.0f;
        return {(x - 0.5f) * 2 * halfW, 8 + (y - 0.5f) * 2 * halfH, 10};
    }
};

TEST_F(HighlightTest, FadesInNearTheCentreInTheOverview) {
    struct Case {
        float dx;
        bool shown;
        float intensity;
    };
    // 0.1 / d - 0.2, shown while its square is above 0.1337.
    for (Case c : {Case{0, true, 1}, Case{0.05f, true, 1}, Case{0.15f, true, 0.1f / 0.15f - 0.2f},
                   Case{0.2f, false, 0.3f}}) {
        SCOPED_TRACE(c.dx);
        PlaceAtViewport(0.5f + c.dx, 0.5f);
        EXPECT_NEAR(h->intensity(), c.intensity, 2e-3);
        EXPECT_EQ(label->enabled(), c.shown);
        EXPECT_EQ(mesh->enabled(), c.shown);
        if (c.shown) {
            // The label's alpha is the squared intensity, while the mesh's red runs linearly from
            // 1 to 0.5: for 0.467 that makes 0.218 and 0.767.
            EXPECT_NEAR(label->color.a, c.intensity * c.intensity, 5e-3);
            EXPECT_NEAR(mesh->sharedMaterial()->color.r, 1 + (0.5f - 1) * c.intensity, 2e-3);
        }
    }
    // An empty label stays off even at full intensity.
    label->text.clear();
    PlaceAtViewport(0.5f, 0.5f);
    EXPECT_FALSE(label->enabled());
}

TEST_F(HighlightTest, OverviewFactorDecidesAndInvertFlipsIt) {
    GameObject* box = GameObject::Create("box");
    box->transform().SetPosition({30, 8, 30});
    box->AddComponent<CameraTarget>();
    cc->InstantlySetTarget(box->GetComponent<CameraTarget>());
    // The object sits on the camera's forward line, so its distance from the centre cannot be what
    // hides the label. Only the camera's target can.
    h->transform().SetPosition(cam->transform().position() + cam->transform().forward() * 10.0f);
    Frames(1);
    EXPECT_FALSE(label->enabled());

    h->invertOverviewCameraAlphaMultiplier = true;
    Frames(1);
    EXPECT_TRUE(label->enabled());
    EXPECT_EQ(h->intensity(), 1);
    // Going back to the move target is the overview again, which the inverted flag now treats as
    // the hiding case.
    cc->InstantlySetTarget(cc->moveTarget.get());
    Frames(1);
    EXPECT_FALSE(label->enabled());
}

class AlphaBlenderTest : public stallora_test::CameraRig {
protected:
    AlphaBlender* blender = nullptr;
    MeshRenderer* mesh = nullptr;
    // Builds the object inactive and switches it on last, so the blender first runs with its
    // renderer, collider and mode in place. The collider is disabled because the fade only
    // measures against its box. Each call makes another "Fence" and points blender and mesh at the
    // new one.
    void Make(AlphaMode mode, bool withBox = true) {
        GameObject* g = GameObject::Create("Fence");
        g->SetActive(false);
        mesh = g->AddComponent<MeshRenderer>();
        mesh->material = std::make_shared<Material>();
        if (withBox) g->AddComponent<BoxCollider>()->SetEnabled(false);
        blender = g->AddComponent<AlphaBlender>();
        blender->mode = mode;
        g->SetActive(true);
    }
};

TEST_F(AlphaBlenderTest, PulseBouncesBetweenZeroAndOne) {
    Make(AlphaMode::Pulse);
    Frames(50);
    EXPECT_NEAR(blender->alpha, 0.5f, 0.015f);
    EXPECT_NEAR(mesh->sharedMaterial()->color.a, blender->alpha, 1e-6);
    // About 100 frames each way; hidden once it drops below minAlpha.
    for (float sign : {-1.0f, 1.0f}) {
        int frames = 0;
        bool hidden = false;
        // The sign of pulseDelta tells the direction. Alpha is near 0.5 on entry, so the way down
        // takes the remaining 50 frames and the way up the full 100. The limit of 300 ends the
        // loop if the pulse never turns.
        while (blender->pulseDelta * sign > 0 && frames < 300) {
            Frames(1);
            ++frames;
            hidden |= !mesh->enabled();
        }
        EXPECT_NEAR(frames, sign < 0 ? 50 : 100, 2);
        EXPECT_EQ(hidden, sign < 0);
    }
    EXPECT_EQ(blender->alpha, 1);

    Time::timeScale = 0; // a paused game holds the pulse
    const float a = blender->alpha;
    Frames(10);
    EXPECT_EQ(blender->alpha, a);
}

TEST_F(AlphaBlenderTest, CameraFadeBySquaredDistanceToTheBox) {
    Make(AlphaMode::CameraFade);
    struct Case {
        float sqDist, alpha;
    };
    // The camera sits on the box's face normal, the box's face 0.5 from its centre.
    for (Case c : {Case{10, 0}, Case{37.5f, 0.5f}, Case{100, 1}}) {
        SCOPED_TRACE(c.sqDist);
        blender->transform().SetPosition(cam->transform().position() +
                                         Vector3(0, 0, 0.5f + std::sqrt(c.sqDist)));
        Frames(1);
        EXPECT_NEAR(blender->alpha, c.alpha, 1e-3);
        EXPECT_EQ(mesh->enabled(), c.alpha >= 0.01f);
    }
    // Without a box there is nothing to measure against, so the mesh is hidden and the log names
    // the object.
    Make(AlphaMode::CameraFade, false);
    Frames(1);
    EXPECT_EQ(blender->alpha, 0);
    EXPECT_FALSE(mesh->enabled());
    EXPECT_TRUE(Logged("AlphaBlender: 'Fence' has no box collider"));
}

} // namespace
