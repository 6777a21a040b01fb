// The sample scene drawn offscreen by the real program, and the picture checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/render/texture.h"
#include "support/test_world.h"

using namespace engine;
using stallora_test::ReadLog;
using stallora_test::RunDrawn;

namespace {

// Pixels in a rectangle (top-left origin) that pass a test.
template <class Pred> int Count(const Texture& t, int x0, int y0, int x1, int y1, Pred pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pred(t.GetPixel(x, y))) ++n;
    return n;
}

TEST(Screenshot, SampleSceneIsDrawnWithMeshesAndText) {
    stallora_test::TempDir dir;
    auto file = dir.path() / "sample.png";
    ASSERT_EQ(RunDrawn("--scene sample --frames 30 --screenshot '" + file.string() + "'", dir.path()), 0)
        << ReadLog(dir.path());
    auto shot = Texture::LoadFile(file);
    ASSERT_TRUE(shot) << ReadLog(dir.path());
    ASSERT_EQ(shot->width(), 1280);
    ASSERT_EQ(shot->height(), 720);
    const Texture& t = *shot;

    auto sky = t.GetPixel(640, 8);
    EXPECT_GT(sky.b, sky.r) << "a blue sky at the top";
    auto grass = t.GetPixel(640, 600);
    EXPECT_GT(grass.g, grass.r + 0.1f) << "green grass at the bottom";
    // The barn's red walls and the tree's crown, where the camera puts them (textured, so by hue).
    EXPECT_GT(Count(t, 720, 240, 900, 360,
                    [](Color c) { return c.r > 0.45f && c.r > c.g + 0.25f && c.r > c.b + 0.25f; }),
              4000);
    EXPECT_GT(Count(t, 360, 190, 470, 290, [](Color c) { return c.g > c.r + 0.08f && c.g > c.b + 0.08f; }),
              3000);
    // Brown title letters on the cream panel (the decorative font).
    EXPECT_GT(Count(t, 44, 36, 470, 84, [](Color c) { return c.r < 0.7f && c.r > c.b + 0.2f; }), 1500);
    // Light letters of the immediate-mode label on its dark box.
    EXPECT_GT(Count(t, 910, 30, 1250, 68, [](Color c) { return c.r > 0.85f && c.g > 0.85f; }), 300);
    EXPECT_GT(Count(t, 910, 30, 1250, 68, [](Color c) { return c.r < 0.45f && c.b < 0.5f; }), 4000);
    // The first button's orange.
    auto button = t.GetPixel(40, 664);
    EXPECT_GT(button.r, 0.9f);
    EXPECT_LT(button.b, 0.45f);
    // Rounded corners: the panel's very corner shows the scene, not the panel.
    auto corner = t.GetPixel(25, 25), inside = t.GetPixel(60, 100);
    EXPECT_GT(std::abs(corner.b - inside.b) + std::abs(corner.r - inside.r), 0.1f);
}

TEST(Screenshot, ScriptCommandTakesOne) {
    stallora_test::TempDir dir;
    auto file = dir.path() / "scripted.png";
    auto script = dir.path() / "s.txt";
    std::ofstream(script) << "wait frames 5\ntap 119 56\nscreenshot " << file.string() << "\n";
    ASSERT_EQ(RunDrawn("--scene sample --script '" + script.string() + "'", dir.path()), 0)
        << ReadLog(dir.path());
    auto shot = Texture::LoadFile(file);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 1280);
}

} // namespace

// The first scene is flat drawing only, straight into the window; its picture is read back all
// the same, and the renderer's warm-up meanwhile leaves no mark in it.
TEST(Screenshot, TheFirstSceneShowsTheTitleWhileTheRendererWarmsUp) {
    stallora_test::TempDir dir;
    for (int frames : {1, 20}) {
        SCOPED_TRACE(frames);
        auto file = dir.path() / ("title" + std::to_string(frames) + ".png");
        ASSERT_EQ(RunDrawn("--frames " + std::to_string(frames) + " --screenshot '" + file.string() + "'", dir.path()),
                  0)
            << ReadLog(dir.path());
        auto shot = Texture::LoadFile(file);
        ASSERT_TRUE(shot) << ReadLog(dir.path());
        const Texture& t = *shot;
        EXPECT_GT(t.GetPixel(640, 20).b, t.GetPixel(640, 20).r) << "sky at the top";
        auto meadow = t.GetPixel(640, 700);
        EXPECT_GT(meadow.g, meadow.r + 0.1f) << "meadow at the bottom";
        EXPECT_GT(t.GetPixel(1, 718).g, t.GetPixel(1, 718).r) << "the bottom-left corner is meadow too";
        // Barn-red title letters on the cream plate in the middle.
        EXPECT_GT(Count(t, 430, 250, 850, 340, [](Color c) { return c.r > 0.6f && c.g < 0.45f && c.b < 0.4f; }),
                  2000);
    }
}
