// Ground from height maps: what is drawn, walked on and sampled agrees; broken maps give flat
// ground; props snap onto it; ground cover keeps off the ground its splat map paints.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/physics/height_field_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/ground_cover.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/terrain.h"
#include "engine/render/texture.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// A res x res map whose height (0..1) at grid x, z (z from the near edge) is f(x, z).
template <class F>
std::shared_ptr<Texture> HeightMap(int res, F f, int height = -1) {
    auto t = std::make_shared<Texture>(res, height < 0 ? res : height);
    for (int z = 0; z < t->height(); ++z)
        for (int x = 0; x < res; ++x) {
            int v = int(f(x, z) * 65535.0f + 0.5f);
            size_t p = (size_t(t->height() - 1 - z) * size_t(res) + size_t(x)) * 4; // row 0 is the far edge
            t->pixels()[p] = uint8_t(v >> 8);
            t->pixels()[p + 1] = uint8_t(v & 255);
            t->pixels()[p + 2] = 255;
        }
    return t;
}

class TerrainTest : public stallora_test::TestWorld {
protected:
    // 20 x 20 m from (-10, 1, -10), 10 m high; the height rises along x and twice as fast along z.
    Terrain* Ground(std::shared_ptr<Texture> map) {
        GameObject* g = GameObject::Create("Ground");
        g->transform().SetPosition({-10, 1, -10});
        g->AddComponent<MeshRenderer>();
        g->AddComponent<HeightFieldCollider>();
        auto* t = g->AddComponent<Terrain>(); // its Awake finds no map yet
        ClearLog();
        t->heightMap = std::move(map);
        t->size = {20, 10, 20};
        t->Build();
        return t;
    }
    static float Slope(int x, int z) { return float(x + 2 * z) / 6.0f; }
};

TEST_F(TerrainTest, DrawnWalkedAndSampledGroundAgree) {
    Terrain* t = Ground(HeightMap(3, Slope));
    // Corners, an edge point and a point inside a cell (the slope is a plane, so exact).
    struct Case {
        float x, z, y;
    } cases[] = {{-10, -10, 1}, {10, 10, 11}, {0, -10, 1 + 10.0f / 6}, {-10, 0, 1 + 20.0f / 6},
                 {-5, -5, 1 + 10 * 1.5f / 6}, {7.5f, 2.5f, 1 + 10 * (1.75f + 2 * 1.25f) / 6}};
    for (const Case& c : cases)
        EXPECT_NEAR(t->SampleHeight({c.x, 100, c.z}), c.y, 1e-3f) << c.x << ", " << c.z;
    // Outside the ground: the object's own height, straight up.
    EXPECT_FLOAT_EQ(t->SampleHeight({30, 0, 0}), 1);
    EXPECT_EQ(t->SampleNormal({30, 0, 0}), Vector3(0, 1, 0));
    Vector3 n = t->SampleNormal({0, 0, 0});
    EXPECT_LT(n.x, 0);
    EXPECT_LT(n.z, n.x); // steeper along z

    auto* mr = t->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_TRUE(mr->mesh);
    EXPECT_EQ(mr->mesh->vertices.size(), 9u);
    EXPECT_NEAR(mr->mesh->vertices[8].position.y, 10, 1e-3f); // far corner, local space

    auto* hf = t->gameObject()->GetComponent<HeightFieldCollider>();
    EXPECT_EQ(hf->resolution, 3);
    EXPECT_EQ(hf->size, t->size);
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(7.5f, 50, 2.5f), Vector3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, t->SampleHeight({7.5f, 0, 2.5f}), 0.05f);
}

TEST_F(TerrainTest, MeshFromTheToolIsKeptAndARebuildReplacesOnlyItsOwn) {
    Terrain* t = Ground(HeightMap(3, Slope));
    auto* mr = t->gameObject()->GetComponent<MeshRenderer>();
    auto built = mr->mesh;
    t->heightMap = HeightMap(5, [](int, int) { return 0.5f; });
    t->Build();
    EXPECT_NE(mr->mesh, built);
    EXPECT_EQ(mr->mesh->vertices.size(), 25u);
    auto simplified = Mesh::Primitive(PrimitiveType::Plane);
    mr->mesh = simplified;
    t->Build();
    EXPECT_EQ(mr->mesh, simplified);
    EXPECT_NEAR(t->SampleHeight({0, 0, 0}), 6, 1e-3f);
}

TEST_F(TerrainTest, UnusableMapsGiveFlatGroundAndSayWhy) {
    const std::shared_ptr<Texture> maps[] = {nullptr, HeightMap(3, Slope, 2), HeightMap(1, Slope)};
    for (const auto& map : maps) {
        Terrain* t = Ground(map);
        EXPECT_FLOAT_EQ(t->SampleHeight({5, 0, 5}), 1);
        EXPECT_TRUE(Logged("not a square height map")) << (map ? map->width() : 0);
        world().Destroy(t->gameObject());
        Frames(1);
    }
}

TEST_F(TerrainTest, PropsSnapOntoTheGroundAndLeanWithItWhenAsked) {
    Ground(HeightMap(3, Slope));
    GameObject* rock = GameObject::Create("Rock");
    rock->transform().SetPosition({-5, 40, -5});
    auto* snap = rock->AddComponent<SnapToGround>();
    snap->offset = 0.25f;
    snap->tilt = 1;
    GameObject* post = GameObject::Create("Post");
    post->transform().SetPosition({-5, 40, -5});
    post->AddComponent<SnapToGround>();
    GameObject* away = GameObject::Create("Away");
    away->transform().SetPosition({40, 3, 0});
    away->AddComponent<SnapToGround>();
    Frames(1);
    EXPECT_NEAR(rock->transform().position().y, 1 + 10 * 1.5f / 6 + 0.25f, 1e-3f);
    EXPECT_NEAR(post->transform().position().y, 1 + 10 * 1.5f / 6, 1e-3f);
    EXPECT_LT(glm::dot(rock->transform().up(), Vector3(0, 1, 0)), 0.99f);
    EXPECT_GT(glm::dot(post->transform().up(), Vector3(0, 1, 0)), 0.9999f);
    EXPECT_FLOAT_EQ(away->transform().position().y, 3);
}

// The splat map spans the whole terrain while the cover spans only the farm: the mask must be
// read over its own area, or tufts grow on sand and paths.
TEST_F(TerrainTest, GroundCoverReadsItsMaskOverTheMasksOwnArea) {
    // 4 x 4 pixels over -10..30 m: only the pixel over x 0..10, z 0..10 is painted.
    auto mask = std::make_shared<Texture>(4, 4, Color{0, 0, 0, 1});
    mask->SetPixel(1, 2, Color{1, 0, 0, 1});
    GameObject* g = GameObject::Create("Cover");
    auto* cover = g->AddComponent<GroundCover>();
    cover->area = {0, 0, 20, 10};
    cover->mask = mask;
    cover->maskArea = {-10, -10, 40, 40};
    size_t kept = 0;
    for (const auto& patch : cover->Patches())
        for (const CoverBatch& b : patch)
            for (const CoverInstance& i : b.instances) {
                EXPECT_GE(i.placement.x, 10 - 0.01f);
                ++kept;
            }
    EXPECT_GT(kept, 0u);
}

} // namespace
