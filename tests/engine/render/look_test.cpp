// The sun's shadow box, shadow casters and blob shadows by quality level, the ground cover's
// scatter, materials' named values and pictures, the scene's look settings. Headless.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/data/content.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/ground_cover.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/noise_texture.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/sun_shadow.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Where a world point falls on the shadow map, in texels.
Vector2 MapTexel(const SunShadowView& s, Vector3 p) {
    // There is no division by w, which stays 1 under the parallel projection of a sun. Clip
    // coordinates from -1 to 1 become 0 to 1 and then texels, so the middle of a 1024 map is 512.
    Vector4 c = s.viewProj * Vector4(p, 1);
    return Vector2(c.x * 0.5f + 0.5f, c.y * 0.5f + 0.5f) * static_cast<float>(s.mapSize);
}

// One fit serves as the reference, and fits from slightly different camera poses are compared with
// it through a fixed marker on the ground. The sun's direction stays the same throughout, since
// turning it would turn the map's axes and the texel comparison would mean nothing.
TEST(SunShadow, BoxKeepsItsSizeAndMovesInWholeTexels) {
    const Vector3 sun = glm::normalize(Vector3(0.4f, -1, 0.6f));
    const Vector3 marker(3, 0, 12);
    SunShadowView a = FitSunShadow({0, 10, -20}, Euler(30, 0, 0), 50, 16.0f / 9, 0.3f, 60, sun, 1024);
    EXPECT_GT(a.radius, 30);
    // The map spans the box's full width, twice the radius: a radius of 32 would give texels of
    // 0.0625 world units.
    EXPECT_NEAR(a.texelSize, 2 * a.radius / 1024, 1e-5);
    EXPECT_TRUE(a.Touches(marker, 0.5f));
    Vector2 t0 = MapTexel(a, marker);
    // Small moves and turns of the camera: the same box size, and a fixed point stays on the
    // same spot inside its texel (the box moved by whole texels), so edges do not crawl.
    const std::pair<Vector3, Vector3> poses[] = {{{0.013f, 10, -20}, {30, 0, 0}},
                                                 {{1.37f, 10.2f, -19.1f}, {30, 0, 0}},
                                                 {{-4.2f, 9.5f, -17.7f}, {31.5f, 12, 0}}};
    for (const auto& [eye, euler] : poses) {
        SunShadowView b = FitSunShadow(eye, Euler(euler), 50, 16.0f / 9, 0.3f, 60, sun, 1024);
        // Compared exactly. A radius that varied even slightly with the pose would change the
        // texel size, and whole-texel steps would no longer keep edges in place.
        EXPECT_EQ(b.radius, a.radius);
        Vector2 t = MapTexel(b, marker);
        // Rounding the difference takes out the whole-texel move and leaves the place inside the
        // texel. For example, t0 = 500.3 and t = 517.31 differ by 17.01, so 17 is taken off and
        // 500.31 is left, within the 0.02 allowed.
        EXPECT_NEAR(t.x - std::round(t.x - t0.x), t0.x, 2e-2f) << eye.x;
        EXPECT_NEAR(t.y - std::round(t.y - t0.y), t0.y, 2e-2f) << eye.x;
    }
    // Casters: far out of the box no; a tall thing up-sun of the view casts into it.
    EXPECT_FALSE(a.Touches({300, 0, 300}, 2));
    // The vector sun is the way the light travels, downwards here, so subtracting it climbs
    // towards the light and adding it goes below the ground.
    EXPECT_TRUE(a.Touches(marker - sun * 40.0f, 1));
    EXPECT_FALSE(a.Touches(marker + sun * 200.0f, 1)) << "beyond the receivers, down-sun";
}

// A world with a main camera at z = -12, pitched down and looking towards +z, and one sun. Tests
// add boxes or ground cover, choose a quality level, and inspect the lists that
// RenderSystem::Prepare returns, so nothing has to be drawn.
class LookTest : public stallora_test::TestWorld {
protected:
    Camera* cam = nullptr;
    Light* sun = nullptr;
    void SetUp() override {
        // The base class sets up the world first; the objects below are created in it.
        TestWorld::SetUp();
        GameObject* c = GameObject::Create("Cam");
        c->tag = "MainCamera";
        c->transform().SetPosition({0, 6, -12});
        c->transform().SetEulerAngles({20, 0, 0});
        cam = c->AddComponent<Camera>();
        GameObject* s = GameObject::Create("Sun");
        s->transform().SetEulerAngles({50, 30, 0});
        sun = s->AddComponent<Light>();
    }
    // The box gets a material of its own, so a test can make one box see-through without touching
    // the others. It asks for a blob shadow from the start, which lets the tests see when the
    // shadow map takes over.
    MeshRenderer* Box(const std::string& name, Vector3 pos) {
        GameObject* g = GameObject::Create(name);
        g->transform().SetPosition(pos);
        auto* mr = g->AddComponent<MeshRenderer>();
        mr->mesh = Mesh::Primitive(PrimitiveType::Box);
        mr->material = std::make_shared<Material>();
        mr->blobShadow = true;
        return mr;
    }
    RenderSystem& rs() { return *world().GetSystem<RenderSystem>(); }
    // The mesh alone can't tell boxes apart, since primitives are shared, so the model matrix is
    // compared as well. The match is exact, and two boxes at the same place with the same rotation
    // and scale would count as one.
    static bool Has(const std::vector<DrawItem>& items, const MeshRenderer* mr) {
        for (const DrawItem& d : items)
            if (d.mesh == mr->mesh.get() && d.model == mr->transform().localToWorldMatrix()) return true;
        return false;
    }
    // Blob shadows are ordinary items in the transparent list, known by their material's name.
    // Each comparison adds 0 or 1.
    static size_t Blobs(const CameraView& v) {
        size_t n = 0;
        for (const DrawItem& d : v.transparent)
            n += d.material->name == "blob shadow";
        return n;
    }
};

// The four boxes differ in one respect each: in view, behind the camera, not casting, see-through.
// The same camera is prepared again after each change of quality level or light, so the
// differences come from the settings and not from the scene.
TEST_F(LookTest, ShadowMapAtMediumAndHighBlobShadowsAtLow) {
    MeshRenderer* seen = Box("Seen", {0, 0.5f, 2});
    // Behind the camera: off screen, but inside the shadow box (its shadow may reach the view).
    MeshRenderer* offScreen = Box("Behind", {0, 0.5f, -20});
    MeshRenderer* noCast = Box("No cast", {2, 0.5f, 3});
    noCast->castShadows = false;
    MeshRenderer* glass = Box("Glass", {-2, 0.5f, 3});
    glass->material->color.a = 0.4f;

    QualitySettings::SetQualityLevel("high");
    CameraView v = rs().Prepare(*cam);
    ASSERT_TRUE(v.sunShadow);
    EXPECT_EQ(v.shadow.mapSize, QualitySettings::current().shadowMapSize);
    EXPECT_TRUE(Has(v.shadowCasters, seen));
    EXPECT_TRUE(Has(v.shadowCasters, offScreen));
    EXPECT_FALSE(Has(v.opaque, offScreen)) << "casts, but is not drawn";
    EXPECT_FALSE(Has(v.shadowCasters, noCast));
    EXPECT_FALSE(Has(v.shadowCasters, glass)) << "see-through surfaces cast no shadow";
    EXPECT_EQ(Blobs(v), 0u) << "the shadow map replaces blob shadows";

    QualitySettings::SetQualityLevel("medium");
    v = rs().Prepare(*cam);
    EXPECT_TRUE(v.sunShadow);
    // Index 2 is the high level, so medium must have a map, but a smaller one.
    EXPECT_LT(v.shadow.mapSize, QualitySettings::levels()[2].shadowMapSize);

    QualitySettings::SetQualityLevel("low");
    v = rs().Prepare(*cam);
    EXPECT_FALSE(v.sunShadow);
    EXPECT_TRUE(v.shadowCasters.empty());
    // Seen, No cast and Glass are in view and Behind is not, which makes three. Blob shadows thus
    // ignore both castShadows and the material's alpha.
    EXPECT_EQ(Blobs(v), 3u) << "one under each box in view";

    // A sun without shadows gives none at any level.
    QualitySettings::SetQualityLevel("high");
    // The level still allows a shadow map here, so the blobs return because of the light alone.
    sun->shadows = false;
    v = rs().Prepare(*cam);
    EXPECT_FALSE(v.sunShadow);
    EXPECT_EQ(Blobs(v), 3u) << "one under each box in view";
}

TEST_F(LookTest, QualityLevelsByNameAndByScript) {
    EXPECT_TRUE(QualitySettings::SetQualityLevel("medium"));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_FALSE(QualitySettings::SetQualityLevel("ultra"));
    // A refused name must leave the level as it was, at 1, and not fall back to a default.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_TRUE(Logged("no quality level \"ultra\""));
    EXPECT_TRUE(driver().Run("quality low\n"));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // The script command reports an unknown level as a failed run, so a mistyped level can't pass
    // unnoticed in a script.
    EXPECT_FALSE(driver().Run("quality ultra\n"));
    // Low stays cheap; high shows everything.
    const auto& l = QualitySettings::levels();
    EXPECT_EQ(l[0].shadowMapSize, 0);
    EXPECT_EQ(l[0].groundCoverDensity, 0);
    EXPECT_EQ(l[0].antiAliasing, 0);
    EXPECT_GT(l[2].shadowMapSize, l[1].shadowMapSize);
    EXPECT_GT(l[2].groundCoverDistance, l[1].groundCoverDistance);
}

// The area is x, z, width and depth: -10 to 10 both ways, 400 square units. The tests rely on that
// figure, and on the patches not being built until they have changed the fields they need.
GroundCover* Cover(const std::string& name, int seed) {
    GameObject* g = GameObject::Create(name);
    auto* gc = g->AddComponent<GroundCover>();
    gc->area = {-10, -10, 20, 20};
    gc->seed = seed;
    return gc;
}

// Patches are indexed by kind, 0 being grass, and each holds its own batch of instances. The kind
// is used as an index without a check, so it has to exist.
size_t Count(GroundCover& gc, int kind) {
    size_t n = 0;
    for (const auto& p : gc.Patches())
        n += p[kind].instances.size();
    return n;
}

TEST_F(LookTest, GroundCoverScattersTheSameEveryTimeAndKeepsClearAreasBare) {
    GroundCover* a = Cover("A", 4);
    GroundCover* b = Cover("B", 4);
    GroundCover* c = Cover("C", 5);
    size_t grass = Count(*a, 0);
    // About the density asked for, less where the grass grows in clumps.
    EXPECT_GT(grass, static_cast<size_t>(400 * a->density * 0.4f));
    EXPECT_LT(grass, static_cast<size_t>(400 * a->density));
    EXPECT_GT(Count(*a, 1), 0u);
    ASSERT_EQ(a->Patches().size(), b->Patches().size());
    EXPECT_EQ(Count(*b, 0), grass);
    // Equal counts could still hide different places, so one placement is compared exactly. Seeds
    // 4 and 4 must agree and seed 5 must differ. Patch 3 has to hold some grass in all three
    // covers, as front() of an empty list is undefined.
    EXPECT_EQ(a->Patches()[3][0].instances.front().placement, b->Patches()[3][0].instances.front().placement);
    EXPECT_NE(a->Patches()[3][0].instances.front().placement, c->Patches()[3][0].instances.front().placement);

    // A path across the middle stays bare; a mask with red on the left half thins it there.
    a->clearAreas = {{-10, -1, 20, 2}};
    // Two pixels stretched over the area: the left one covers x from -10 to 0, the right one the
    // rest.
    a->mask = std::make_shared<Texture>(2, 1, Color{0, 0, 0, 1});
    a->mask->SetPixel(0, 0, {1, 0, 0, 1});
    // The counts above have already built the patches, so the new clear area and mask need a fresh
    // scatter.
    a->Rebuild();
    for (const auto& p : a->Patches())
        for (const auto& batch : p)
            for (const CoverInstance& i : batch.instances) {
                EXPECT_FALSE(i.placement.z > -1 && i.placement.z < 1) << i.placement.z;
                EXPECT_GE(i.placement.x, 0) << "masked out";
            }

    // Standing on the colliders of the ground layers: a raised platform lifts the cover.
    GameObject* deck = GameObject::Create("Deck");
    // A unit box scaled by (10, 2, 10) around (5, 1, 5) covers x and z from 0 to 10 and has its
    // top at y = 2, the height expected below.
    deck->transform().SetPosition({5, 1, 5});
    deck->transform().SetLocalScale({10, 2, 10});
    deck->AddComponent<BoxCollider>();
    // A bit mask: bit 0 stands for layer 0, where the deck is.
    c->groundLayers = 1;
    c->Rebuild();
    bool raised = false, flat = false;
    for (const auto& p : c->Patches())
        for (const CoverInstance& i : p[0].instances) {
            // Tufts within 0.2 of the deck's inner edges are left out of both groups, because
            // either height could be right there: x = 0.1, z = 5 is neither on nor off.
            bool onDeck = i.placement.x > 0.2f && i.placement.z > 0.2f;
            bool offDeck = i.placement.x < -0.2f || i.placement.z < -0.2f;
            if (onDeck) {
                raised = true;
                EXPECT_NEAR(i.placement.y, 2, 1e-3);
            }
            if (offDeck) {
                flat = true;
                EXPECT_NEAR(i.placement.y, 0, 1e-3);
            }
        }
    // Without these flags the height checks would pass when no tuft stood on the deck, or none
    // beside it.
    EXPECT_TRUE(raised && flat);
}

TEST_F(LookTest, GroundCoverIsDrawnByQualityAndFadesWithDistance) {
    GroundCover* gc = Cover("Meadow", 2);
    gc->area = {-60, -40, 120, 140};
    QualitySettings::SetQualityLevel("low");
    EXPECT_TRUE(rs().Prepare(*cam).cover.empty());
    // Sums the instances drawn for the current level and pose, and checks each draw on the way.
    // The count may be smaller than its batch, which is how cover can thin out, but must not
    // exceed it.
    auto drawn = [&] {
        CameraView v = rs().Prepare(*cam);
        size_t n = 0;
        float furthest = 0;
        for (const CoverDraw& c : v.cover) {
            n += c.count;
            EXPECT_LE(c.count, c.batch->instances.size());
            // Distance to the batch's nearest edge, not its centre: a centre 30 away with a radius
            // of 5 counts as 25. A batch may reach past the limit as long as part of it lies
            // within.
            furthest = std::max(furthest, glm::length(c.batch->centre - v.eye) - c.batch->radius);
        }
        EXPECT_LE(furthest, v.coverDistance);
        return n;
    };
    QualitySettings::SetQualityLevel("medium");
    size_t medium = drawn();
    QualitySettings::SetQualityLevel("high");
    size_t high = drawn();
    EXPECT_GT(medium, 0u);
    EXPECT_GT(high, medium);
    // Nothing behind the camera.
    cam->transform().SetEulerAngles({20, 180, 0});
    // The meadow starts at z = -40. From z = -45 and turned to face -z, the camera has the whole
    // of it at its back.
    cam->transform().SetPosition({0, 6, -45});
    EXPECT_EQ(drawn(), 0u);
}

TEST_F(LookTest, GroundCoverAndLitGroundShareTheirColourPatches) {
    // The value the tufts are tinted by is the lit shader's patch lookup, reproduced on the CPU.
    float lo = 1, hi = 0;
    for (int i = 0; i < 200; ++i) {
        // The steps reach about x = 338 and z = -458, so negative coordinates are covered as well.
        float v = NoiseTexture::GroundPatches(static_cast<float>(i) * 1.7f, static_cast<float>(i) * -2.3f);
        lo = std::min(lo, v), hi = std::max(hi, v);
    }
    EXPECT_GE(lo, 0);
    EXPECT_LE(hi, 1);
    EXPECT_GT(hi - lo, 0.3f) << "patches, not a flat tint";
    // The lookup repeats with the picture and matches its texels at their centres.
    const Texture& t = *NoiseTexture::Get();
    // Half a texel is added because filtering between texels returns a texel's own value only at
    // its centre.
    float centre = (5 + 0.5f) / NoiseTexture::kSize;
    EXPECT_NEAR(NoiseTexture::Sample({centre, centre}, 2), t.GetPixel(5, 5).b, 1e-5);
    // Whole numbers added to the coordinates must wrap to the same texel. The tolerance is wider,
    // as larger coordinates leave fewer bits for the fraction.
    EXPECT_NEAR(NoiseTexture::Sample({centre + 3, centre - 2}, 2), t.GetPixel(5, 5).b, 1e-4);
}

TEST_F(LookTest, MaterialsReadNamedValuesPicturesAndModelOverrides) {
    LoadContext ctx("test");
    auto m = Material::FromJson(nlohmann::json::parse(R"({"shader": "Terrain", "texture": "textures/surfaces/grass.png",
        "floats": {"_Mapping": 2, "_Tiling": 0.25}, "colors": {"_VariationColor": [1, 0.9, 0.6]},
        "textures": {"_Layer1": "textures/surfaces/dirt.png"}})"),
                                ctx);
    EXPECT_TRUE(ctx.errors().empty());
    EXPECT_EQ(m->shader, ShaderKind::Terrain);
    EXPECT_EQ(m->GetFloat("_Tiling"), 0.25f);
    EXPECT_EQ(m->GetColor("_VariationColor").b, 0.6f);
    ASSERT_TRUE(m->GetTexture("_Layer1"));
    EXPECT_TRUE(m->GetTexture("_Layer1")->repeat && m->GetTexture("_Layer1")->mipmaps) << "surface pictures tile";
    EXPECT_TRUE(m->mainTexture->repeat && m->mainTexture->mipmaps);
    // A name that was not given yields null, so callers have to test for it.
    EXPECT_EQ(m->GetTexture("_Layer2"), nullptr);

    // A model's material with a rim light on top: a copy of its own, the model's stays as it was.
    LoadContext c2("test");
    std::shared_ptr<Material> plain, rimmed;
    Codec<std::shared_ptr<Material>>::Read(nlohmann::json::parse(R"({"model": "models/samples/critter.glb", "material": 0})"),
                                           plain, c2);
    Codec<std::shared_ptr<Material>>::Read(
        nlohmann::json::parse(R"({"model": "models/samples/critter.glb", "material": 0, "floats": {"_Rim": 0.5}})"), rimmed,
        c2);
    EXPECT_TRUE(c2.errors().empty());
    ASSERT_TRUE(plain && rimmed);
    // Pointers are compared here: the override must produce a second material. The picture,
    // checked further down, stays one shared object and is not copied along.
    EXPECT_NE(plain, rimmed);
    EXPECT_EQ(rimmed->GetFloat("_Rim"), 0.5f);
    EXPECT_FALSE(plain->HasFloat("_Rim"));
    EXPECT_EQ(rimmed->mainTexture, plain->mainTexture);

    // Every shipped material loads without an error.
    for (const char* name : {"Grass", "Dirt", "Sand", "Wood", "BarnRed", "White", "Roof", "RoofRed", "Stone",
                             "Plaster", "Bark", "Leaves", "LeafCard", "Straw", "Water", "Sky", "NightSky"}) {
        // Cleared for each name, so an error is blamed on the material that caused it.
        ClearLog();
        EXPECT_TRUE(Material::Load(name)) << name;
        EXPECT_TRUE(errorLines().empty()) << name;
    }
    EXPECT_EQ(Material::Load("Water")->shader, ShaderKind::Water);
    EXPECT_EQ(Material::Load("NightSky")->GetFloat("_Night"), 1);
}

TEST_F(LookTest, SceneSettingsCarryTheLookAndTheWorldResetsIt) {
    GameObject* g = GameObject::Create("Settings");
    // The values are set while the object is inactive, and activating it then carries them into
    // RenderSettings. Set on an active object, they could come too late to be applied.
    g->SetActive(false);
    auto* s = g->AddComponent<SceneRenderSettings>();
    s->ambientSkyColor = {0.1f, 0.2f, 0.9f, 1};
    s->ambientGroundColor = {0.3f, 0.2f, 0.1f, 1};
    s->exposure = 1.4f;
    s->warmth = -0.5f;
    s->windStrength = 0;
    g->SetActive(true);
    EXPECT_EQ(RenderSettings::ambientSkyColor.b, 0.9f);
    EXPECT_EQ(RenderSettings::ambientGroundColor.r, 0.3f);
    EXPECT_EQ(RenderSettings::exposure, 1.4f);
    EXPECT_EQ(RenderSettings::warmth, -0.5f);
    EXPECT_EQ(RenderSettings::windStrength, 0);
    // RenderSettings is static and outlives any scene object, so without a reset one scene's look
    // would leak into the next.
    RenderSettings::Reset();
    EXPECT_EQ(RenderSettings::exposure, 1);
    EXPECT_GT(RenderSettings::windStrength, 0);
}

} // namespace
