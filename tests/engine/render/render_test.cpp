// Cameras, meshes, materials, fog, particles, quality levels and pictures, headless.
#include <utility>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/runtime/runtime.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Sets up a small world with one camera and checks the engine's rendering side through numbers
// rather than drawn frames: conversions, draw lists, mesh data, fog factors, particle counts and
// picture bytes. Tests either place boxes with the fixture's helper or load the sample scene, then
// read back what the render system prepared or what the settings return. Fog and quality are
// global values, so the tests about them set the mode or level themselves before checking it.
// Calls that are meant to fail are checked by their result, and several also by the line they log.
class RenderTest : public stallora_test::TestWorld {
protected:
    Camera* cam = nullptr;
    void SetUp() override {
        TestWorld::SetUp();
        GameObject* g = GameObject::Create("Cam");
        g->tag = "MainCamera";
        // From here the camera looks along +z, so a box at {0, 2, z} lies straight ahead at
        // distance z + 10; the tests' distances count on this.
        g->transform().SetPosition({0, 2, -10});
        cam = g->AddComponent<Camera>();
    }
    // Each box gets a material of its own, so changing one box's alpha leaves the others opaque,
    // but the mesh is the shared primitive. A test that needs different triangles must assign
    // another mesh instead of editing this one.
    MeshRenderer* Box(const std::string& name, Vector3 pos, int layer = 0) {
        GameObject* g = GameObject::Create(name);
        g->transform().SetPosition(pos);
        g->SetLayer(layer);
        auto* mr = g->AddComponent<MeshRenderer>();
        mr->mesh = Mesh::Primitive(PrimitiveType::Box);
        mr->material = std::make_shared<Material>();
        return mr;
    }
};

// The camera is turned on two axes so that a mix-up of axes or signs can't cancel out. All three
// points lie in front of it.
TEST_F(RenderTest, CameraConversionsRoundTrip) {
    cam->transform().SetEulerAngles({20, 30, 0});
    EXPECT_EQ(Camera::main(), cam);
    const Vector3 points[] = {{0, 0, 0}, {3, 1, 5}, {-4, 6, 20}};
    for (Vector3 p : points) {
        Vector3 s = cam->WorldToScreenPoint(p);
        // The screen point's z carries the distance from the camera; without it x and y would only
        // name a ray, not one world point.
        EXPECT_NEAR(glm::length(cam->ScreenToWorldPoint(s) - p), 0, 1e-3) << p.x;
        // The screen point's ray passes through the world point.
        Ray r = cam->ScreenPointToRay({s.x, s.y});
        // Measured from the ray's own origin, so the check holds wherever along the line of sight
        // the ray starts. Two unit vectors have a dot product of 1 only when they point the same
        // way.
        Vector3 toP = glm::normalize(p - r.origin);
        EXPECT_NEAR(glm::dot(toP, r.direction), 1, 1e-4);
    }
    // The centre of the screen looks straight ahead; the viewport's corners are its edges.
    Ray centre = cam->ScreenPointToRay({640, 360});
    EXPECT_NEAR(glm::dot(centre.direction, cam->transform().forward()), 1, 1e-5);
    EXPECT_EQ(cam->ViewportToScreenPoint({1, 1, 0}), Vector3(1280, 720, 0));
    // 640 of 1280 is 0.5 and 180 of 720 is 0.25; the distance 3 passes through unscaled.
    EXPECT_EQ(cam->ScreenToViewportPoint({640, 180, 3}), Vector3(0.5f, 0.25f, 3));
    // Points behind the camera have a negative distance.
    EXPECT_LT(cam->WorldToScreenPoint(cam->transform().position() - cam->transform().forward()).z, 0);
}

// Every box but Near and the two glass ones has one reason of its own to be missing from the
// lists: distance, layer mask, position behind the camera, or a disabled renderer.
TEST_F(RenderTest, DrawListsCullAndSort) {
    Box("Near", {0, 2, 0});
    Box("Far", {0, 2, 60}, 9);
    Box("Hidden", {0, 2, 5}, 3);
    Box("Behind", {0, 2, -20});
    Box("Off", {0, 2, 1})->SetEnabled(false);
    auto* glassNear = Box("Glass near", {0, 2, 2});
    // An alpha below 1 is what moves a box from the opaque list to the transparent one. The second
    // glass box borrows this material and so follows it.
    glassNear->material->color.a = 0.5f;
    auto* glassFar = Box("Glass far", {0, 2, 8});
    glassFar->material = glassNear->material;
    cam->cullingMask = ~(1 << 3);
    std::vector<float> distances(32, 0.0f);
    // Far is on layer 9 at distance 70, beyond this limit of 50. The entries left at 0 set no
    // limit, so Near at distance 10 is still drawn.
    distances[9] = 50;
    cam->SetRenderDistances(distances);

    auto* rs = world().GetSystem<RenderSystem>();
    ASSERT_NE(rs, nullptr);
    CameraView v = rs->Prepare(*cam);
    ASSERT_EQ(v.opaque.size(), 1u)
        << "only Near: Far is beyond its layer's distance, Hidden's layer is masked";
    ASSERT_EQ(v.transparent.size(), 2u);
    // Blending needs the farther surface drawn first: Glass far at 18 comes before Glass near at
    // 12, although it was created later.
    EXPECT_GT(v.transparent[0].distance, v.transparent[1].distance) << "back to front";
    distances[9] = 0; // the far plane again
    cam->SetRenderDistances(distances);
    // Near and Far now both pass; Hidden, Behind and Off stay out, as their reasons have nothing
    // to do with the layer's distance.
    EXPECT_EQ(rs->Prepare(*cam).opaque.size(), 2u);
}

TEST_F(RenderTest, CoarseMeshesWhereSmallOnScreenAndAlwaysAtLow) {
    // A copy, because the primitive is shared: a coarse set added to the original would also reach
    // the Plain box, which must have none.
    auto mesh = std::make_shared<Mesh>(*Mesh::Primitive(PrimitiveType::Box));
    // Six indices make two triangles, which is enough to tell the coarse set from the full one.
    mesh->coarseIndices.assign(mesh->indices.begin(), mesh->indices.begin() + 6);
    Box("Near", {0, 2, -6})->mesh = mesh;
    Box("Far", {0, 2, 150})->mesh = mesh;
    Box("Plain", {0, 2, 150}); // no coarse set: always its own triangles
    auto* rs = world().GetSystem<RenderSystem>();
    // Whether the box of that mesh, near or far, draws its coarse set.
    auto coarse = [&](const Mesh* m, bool near) {
        // Both boxes use the same mesh, so distance tells them apart: Near is at 4 and Far at 160,
        // either side of 10.
        for (const DrawItem& d : rs->Prepare(*cam).opaque)
            if (d.mesh == m && (d.distance < 10) == near) return d.coarse;
        // Records a failure when no item matches; the false below would otherwise satisfy the
        // checks that expect no coarse set.
        ADD_FAILURE() << "not drawn";
        return false;
    };
    // The same shared mesh the Plain box holds, so comparing addresses finds its draw item.
    const Mesh* plain = Mesh::Primitive(PrimitiveType::Box).get();
    QualitySettings::SetQualityLevel("high");
    EXPECT_FALSE(coarse(mesh.get(), true));
    EXPECT_TRUE(coarse(mesh.get(), false));
    EXPECT_FALSE(coarse(plain, false));
    QualitySettings::SetQualityLevel("low");
    EXPECT_TRUE(coarse(mesh.get(), true));
    EXPECT_FALSE(coarse(plain, false));
}

TEST_F(RenderTest, PrimitivesAreClosedAndUnitSized) {
    struct Case {
        PrimitiveType type;
        Vector3 centre, extents;
    };
    // The capsule and the cylinder are 2 high. The cone stands on its origin, from y 0 to 1, so
    // its centre is at 0.5, and the plane has no height.
    const Case cases[] = {
        {PrimitiveType::Box, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Sphere, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Capsule, {0, 0, 0}, {0.5f, 1, 0.5f}},
        {PrimitiveType::Cylinder, {0, 0, 0}, {0.5f, 1, 0.5f}},
        {PrimitiveType::Cone, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Plane, {0, 0, 0}, {0.5f, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        auto m = Mesh::Primitive(c.type);
        SCOPED_TRACE(m->name);
        EXPECT_NEAR(glm::length(m->boundsCenter - c.centre), 0, 1e-4);
        EXPECT_NEAR(glm::length(m->boundsExtents - c.extents), 0, 1e-4);
        ASSERT_EQ(m->indices.size() % 3, 0u);
        for (uint32_t i : m->indices)
            ASSERT_LT(i, m->vertices.size());
        for (auto& v : m->vertices)
            ASSERT_NEAR(glm::length(v.normal), 1, 1e-3);
    }
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Sphere), Mesh::Primitive(PrimitiveType::Sphere)) << "shared";
}

TEST_F(RenderTest, FogModes) {
    RenderSettings::fog = false;
    EXPECT_EQ(RenderSettings::FogFactor(1000), 1);
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 10;
    RenderSettings::fogEndDistance = 30;
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(5), 1);
    // (30 - 20) / (30 - 10) = 0.5. The same formula gives 1.25 at distance 5 and -0.5 at 40, so
    // the checks around this one need the clamp to 0..1.
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(20), 0.5f);
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(40), 0);
    RenderSettings::fogDensity = 0.1f;
    RenderSettings::fogMode = FogMode::Exponential;
    EXPECT_NEAR(RenderSettings::FogFactor(10), std::exp(-1.0f), 1e-5);
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    // (0.1 * 20) squared is 4, while the plain exponential mode would give exp(-2) here, so the
    // two modes can't be confused.
    EXPECT_NEAR(RenderSettings::FogFactor(20), std::exp(-4.0f), 1e-5);
}

TEST_F(RenderTest, SceneSettingsMaterialsAndSharedValues) {
    LoadScene("sample");
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode, FogMode::Linear);
    ASSERT_TRUE(RenderSettings::skybox);
    EXPECT_EQ(RenderSettings::skybox->shader, ShaderKind::Sky);
    // Renderers naming the same material share it: one change reaches all of them.
    auto* postL =
        GameObject::Find("Fence A")->transform().Find("Post L")->gameObject()->GetComponent<MeshRenderer>();
    auto* postR =
        GameObject::Find("Fence B")->transform().Find("Post R")->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_EQ(postL->sharedMaterial(), postR->sharedMaterial());
    postL->sharedMaterial()->SetFloat("_GlobalLight", 0.25f);
    EXPECT_FLOAT_EQ(postR->sharedMaterial()->GetFloat("_GlobalLight", 1), 0.25f);
    // An instance of its own does not.
    postL->GetMaterial()->color = {1, 0, 0, 1};
    // GetMaterial gave the left post its own copy and made it the one its renderer now uses. Had
    // it returned the shared material, both posts would be red and the colours equal.
    EXPECT_NE(postR->sharedMaterial()->color, postL->sharedMaterial()->color);
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(RenderTest, ParticlesEmitLiveFadeAndRespectTheBudget) {
    auto* ps = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->emissionRate = 0;
    ps->startLifetime = 1;
    // With no starting speed, the downward velocity checked below can come from gravity alone.
    ps->startSpeed = 0;
    ps->gravityModifier = 1;
    ps->colorOverLifetime = {{1, 1, 1, 1}, {1, 0, 0, 0}};
    ps->Stop(true);
    EXPECT_FALSE(ps->IsAlive());
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_TRUE(ps->IsAlive());
    Seconds(0.5f);
    EXPECT_LT(ps->particles()[0].velocity.y, -3) << "gravity pulls";
    // 1.5 s have now passed since the burst, more than the longest lifetime, and an emission rate
    // of 0 adds no new particles.
    Seconds(1.0f);
    EXPECT_FALSE(ps->IsAlive()) << "lifetimes are at most 1.2 s";
    EXPECT_EQ(ps->ColorAt(0.5f), (Color{1, 0.5f, 0.5f, 0.5f}));

    ps->emissionRate = 60;
    ps->Play();
    Seconds(0.5f);
    // 60 a second for half a second is 30; the margin of 2 allows for how the time splits into
    // frames.
    EXPECT_NEAR(ps->particleCount(), 30, 2);
    ps->Stop();
    EXPECT_TRUE(ps->IsAlive()) << "stopped, but the particles alive live on";
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);

    QualitySettings::SetQualityLevel(0);
    // Lifted far above the burst of 5000, so that the quality level's budget is the limit that
    // cuts the count.
    ps->maxParticles = 100000;
    ps->Emit(5000);
    EXPECT_EQ(ps->particleCount(), QualitySettings::levels()[0].particleBudget);
}

TEST_F(RenderTest, QualityLevels) {
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"low", "medium", "high"}));
    QualitySettings::SetQualityLevel(1);
    EXPECT_EQ(QualitySettings::current().name, "medium");
    QualitySettings::SetQualityLevel(7);
    // An index outside the three levels is refused with a log line, and the level set before it
    // stays.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_TRUE(Logged("no quality level 7"));
    EXPECT_LT(QualitySettings::levels()[0].resolutionScale, 1);
    EXPECT_LT(QualitySettings::levels()[0].antiAliasing, QualitySettings::levels()[2].antiAliasing);
}

TEST_F(RenderTest, PicturesEncodeAndDecode) {
    Texture t(3, 2, {0, 0, 0, 1});
    t.SetPixel(2, 1, {1, 0.5f, 0, 1});
    std::string png = Picture::EncodePng(t);
    auto back = Texture::Decode(png, "memory");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->pixels(), t.pixels());
    // Kept as bytes, decoded when first read, by any reader; bytes that fail then read grey.
    for (int reader = 0; reader < 2; ++reader) {
        // The size is passed in because the pixels aren't decoded yet. Each round takes a new
        // texture, since the first read ends the encoded state and would hide whether the other
        // reader decodes too.
        auto kept = Texture::Encoded(png, 3, 2);
        EXPECT_TRUE(kept->pixelsEncoded());
        if (reader == 0)
            EXPECT_EQ(kept->pixels(), t.pixels());
        else
            EXPECT_EQ(kept->GetPixel(2, 1), t.GetPixel(2, 1));
        EXPECT_FALSE(kept->pixelsEncoded());
    }
    // Forty bytes hold the PNG signature and header but not the whole picture, so decoding fails
    // only when the pixels are read.
    auto broken = Texture::Encoded(png.substr(0, 40), 3, 2);
    broken->name = "cut";
    // The const reader must decode as well, and a failure still gives the full 3 x 2 x 4 = 24
    // bytes, so callers can index by the stated size.
    EXPECT_EQ(std::as_const(*broken).pixels().size(), 3u * 2 * 4);
    EXPECT_TRUE(Logged("picture cut: cannot decode"));
    // JPEG is lossy: a flat colour comes back close.
    Texture flat(16, 8, {0.9f, 0.5f, 0.2f, 1});
    auto jpeg = Texture::Decode(Picture::EncodeJpeg(flat), "memory.jpg");
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->height(), 8);
    Color c = jpeg->GetPixel(5, 5);
    // A margin of 0.03 is between 7 and 8 steps of 255.
    EXPECT_NEAR(c.r, 0.9f, 0.03f);
    EXPECT_NEAR(c.b, 0.2f, 0.03f);
    // Pictures shipped as content.
    auto icon = Texture::Load("textures/horseshoe.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon, Texture::Load("textures/horseshoe.png")) << "loaded once";
    EXPECT_FALSE(Texture::Decode("not a picture", "junk"));
    EXPECT_TRUE(Logged("picture junk: not a picture"));
    EXPECT_FALSE(Texture::Load("../../etc/passwd"));
    EXPECT_FALSE(runtime().Screenshot((dataDir() / "x.png").string())) << "headless draws nothing";
}

TEST_F(RenderTest, TapByNameGoesThroughTheCamera) {
    LoadScene("sample");
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    GameObject* walls = GameObject::Find("Barn")->transform().Find("Walls")->gameObject();
    // The tap aims at the centre of the renderer's bounds, not at the object's position. It is
    // worked out before the tap to compare with the mouse position afterwards.
    Vector3 expect = main->WorldToScreenPoint(walls->GetComponent<MeshRenderer>()->WorldCenter());
    ASSERT_TRUE(TapObject("Barn/Walls"));
    EXPECT_NEAR(Input::mousePosition().x, expect.x, 0.01);
    EXPECT_NEAR(Input::mousePosition().y, expect.y, 0.01);
    // Behind the camera: no screen point.
    walls->transform().SetPosition(main->transform().position() - main->transform().forward() * 5.0f);
    EXPECT_FALSE(TapObject("Barn/Walls"));
}

} // namespace
