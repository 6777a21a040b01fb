// Closed meshes drawn by OpenGL offscreen: their backs are not drawn, a mirroring placement keeps
// their fronts, and double-sided meshes and materials show both sides.
#include <gtest/gtest.h>

#include <cstdlib>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// A 1 x 1 square in the xy plane whose front faces -z (towards a camera looking along +z).
std::shared_ptr<Mesh> Square(bool doubleSided) {
    // The corners run up the left side, across the top and down the right. For the first triangle
    // the edges are (0, 1, 0) and (1, 1, 0), whose cross product is (0, 0, -1), the same way as
    // the normal set below.
    auto m = std::make_shared<Mesh>();
    for (Vector3 p : {Vector3(-0.5f, -0.5f, 0), Vector3(-0.5f, 0.5f, 0), Vector3(0.5f, 0.5f, 0), Vector3(0.5f, -0.5f, 0)}) {
        Vertex v;
        v.position = p;
        v.normal = {0, 0, -1};
        m->vertices.push_back(v);
    }
    // Both triangles must wind the same way, or culling would drop half of the square.
    m->indices = {0, 1, 2, 0, 2, 3};
    m->doubleSided = doubleSided;
    m->RecalculateBounds();
    return m;
}

} // namespace

TEST(FaceCulling, BacksOfClosedMeshesAreNotDrawn) {
#if defined(__SANITIZE_ADDRESS__)
    // The GL driver keeps a little memory until the process ends.
    __lsan::ScopedDisabler driverAllocations;
#endif
    // Has to happen before the Runtime is built, because SDL reads the variable when its video
    // starts. A driver already chosen in the environment is kept.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Declared before the runtime, so it is destroyed after it and the data folder outlives its
    // user.
    stallora_test::TempDir dir;
    RuntimeOptions o;
    o.contentDir = STALLORA_CONTENT_DIR;
    o.dataDir = dir.path();
    o.headless = false;
    Runtime runtime(o);
    auto* rs = runtime.world().GetSystem<RenderSystem>();
    ASSERT_TRUE(rs && rs->backend().drawsPictures()) << "no OpenGL context";

    GameObject* cam = GameObject::Create("Cam");
    cam->tag = "MainCamera";
    Camera* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    // Black behind white squares: a bright pixel can then only come from a square.
    camera->backgroundColor = {0, 0, 0, 1};
    struct Case {
        const char* name;
        bool doubleSidedMesh, doubleSidedMaterial;
        Vector3 euler, scale;
        bool shows;
    };
    // Half a turn about y shows the back. A scale of -1 in x reverses the winding on screen but
    // leaves the normal along z alone, so the mirrored front must still show and the mirrored back
    // must not.
    const Case cases[] = {
        {"front", false, false, {0, 0, 0}, {1, 1, 1}, true},
        {"back", false, false, {0, 180, 0}, {1, 1, 1}, false},
        {"back of a double-sided mesh", true, false, {0, 180, 0}, {1, 1, 1}, true},
        {"back with a double-sided material", false, true, {0, 180, 0}, {1, 1, 1}, true},
        {"front, mirrored", false, false, {0, 0, 0}, {-1, 1, 1}, true},
        {"back, mirrored", false, false, {0, 180, 0}, {-1, 1, 1}, false},
    };
    std::vector<GameObject*> squares;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        GameObject* g = GameObject::Create(c.name);
        // Centres run from -3.5 to 3.5 in steps of 1.4, which leaves gaps of 0.4 between the unit
        // squares.
        g->transform().SetPosition({(static_cast<float>(i) - 2.5f) * 1.4f, 0, 8});
        g->transform().SetEulerAngles(c.euler);
        g->transform().SetLocalScale(c.scale);
        auto* mr = g->AddComponent<MeshRenderer>();
        mr->mesh = Square(c.doubleSidedMesh);
        mr->material = std::make_shared<Material>();
        mr->material->shader = ShaderKind::Unlit;
        mr->material->color = {1, 1, 1, 1};
        if (c.doubleSidedMaterial) mr->material->SetFloat("_DoubleSided", 1);
        squares.push_back(g);
    }
    for (int i = 0; i < 3; ++i)
        runtime.Step(1.0f / 60);
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(rs->backend().ReadPixels(width, height, rgb));
    for (size_t i = 0; i < std::size(cases); ++i) {
        Vector3 s = camera->WorldToScreenPoint(squares[i]->transform().position());
        // Screen points count y from the bottom, the picture's rows from the top: with a height of
        // 720, y = 0 is row 719.
        int x = static_cast<int>(s.x), y = height - 1 - static_cast<int>(s.y);
        ASSERT_TRUE(x >= 0 && x < width && y >= 0 && y < height) << cases[i].name;
        // Three bytes a pixel, rows packed without padding; the cast keeps the index from being
        // computed in int.
        uint8_t red = rgb[(static_cast<size_t>(y) * width + x) * 3];
        EXPECT_EQ(red > 128, cases[i].shows) << cases[i].name << ": red " << int(red);
    }
}
