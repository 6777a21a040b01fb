// The look drawn by OpenGL offscreen at each quality level: the sun's shadow map at medium and
// high (blob shadows only at low), water tinted and rippling over time, the ground cover at medium
// and high, the sky blue above a hazy horizon, and the night sky dark with stars.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/texture.h"
#include "support/test_world.h"

using namespace engine;
using stallora_test::ReadLog;
using stallora_test::RunDrawn;

namespace {

// Mean brightness and colour of a 9 x 9 block around a screen point (origin bottom-left).
Color Around(const Texture& t, Vector2 screen) {
    int cx = static_cast<int>(screen.x), cy = t.height() - 1 - static_cast<int>(screen.y);
    Color sum{0, 0, 0, 0};
    for (int y = cy - 4; y <= cy + 4; ++y)
        for (int x = cx - 4; x <= cx + 4; ++x) {
            Color c = t.GetPixel(x, y);
            sum = {sum.r + c.r / 81, sum.g + c.g / 81, sum.b + c.b / 81, 1};
        }
    return sum;
}

float Luma(Color c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// How different two pictures are inside a rectangle (mean absolute difference per channel).
float Difference(const Texture& a, const Texture& b, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return static_cast<float>(sum / (3.0 * (x1 - x0) * (y1 - y0)));
}

// How upright the detail inside a rectangle is: the steps between side-by-side pixels over those
// between pixels one above the other. Ground seen at a low angle is streaked sideways (well below
// 1, with or without its mottle); grass blades standing up add steps across.
float Upright(const Texture& t, int x0, int y0, int x1, int y1) {
    double across = 0, up = 0;
    for (int y = y0; y + 1 < y1; ++y)
        for (int x = x0; x + 1 < x1; ++x) {
            Color p = t.GetPixel(x, y), right = t.GetPixel(x + 1, y), below = t.GetPixel(x, y + 1);
            across += std::abs(p.r - right.r) + std::abs(p.g - right.g) + std::abs(p.b - right.b);
            up += std::abs(p.r - below.r) + std::abs(p.g - below.g) + std::abs(p.b - below.b);
        }
    return static_cast<float>(across / up);
}

class LookScreenshot : public stallora_test::TestWorld {};

TEST_F(LookScreenshot, ShadowsWaterCoverAndSkyByQualityLevel) {
    // Where things fall on screen, from the same scene loaded headless.
    LoadScene("look_gallery");
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    Vector3 sun = GameObject::Find("Sun")->transform().forward();
    // The post's shadow falls on open grass the camera sees; the lit spot is beside it.
    Vector3 post = GameObject::Find("Post")->transform().position();
    Vector3 shadowed = post + sun * (post.y / -sun.y);
    shadowed.y = 0;
    Vector3 lit = shadowed + Vector3(0, 0, -1.2f);
    auto screen = [&](Vector3 p) {
        Vector3 s = cam->WorldToScreenPoint(p);
        return Vector2(s.x, s.y);
    };
    Vector2 pond = screen(GameObject::Find("Pond")->transform().position());

    stallora_test::TempDir dir;
    const auto script = dir.path() / "s.txt";
    std::ofstream(script) << "wait frames 10\nquality low\nwait frames 2\nscreenshot " << (dir.path() / "low.png").string()
                          << "\nquality medium\nwait frames 2\nscreenshot " << (dir.path() / "medium.png").string()
                          << "\nquality high\nwait frames 2\nscreenshot " << (dir.path() / "high.png").string()
                          << "\nwait frames 30\nscreenshot " << (dir.path() / "later.png").string() << "\n";
    ASSERT_EQ(RunDrawn("--scene look_gallery --window-size 1280x720 --script '" + script.string() + "'", dir.path()), 0)
        << ReadLog(dir.path());
    auto low = Texture::LoadFile(dir.path() / "low.png"), medium = Texture::LoadFile(dir.path() / "medium.png"),
         high = Texture::LoadFile(dir.path() / "high.png"), later = Texture::LoadFile(dir.path() / "later.png");
    ASSERT_TRUE(low && medium && high && later);

    // The post's shadow on the ground: dark at medium and high, absent at low (only the blob
    // right under it, which does not reach this far).
    auto ratio = [&](const Texture& t) { return Luma(Around(t, screen(shadowed))) / Luma(Around(t, screen(lit))); };
    std::printf("shadowed / lit: low %.3f medium %.3f high %.3f\n", ratio(*low), ratio(*medium), ratio(*high));
    EXPECT_LT(ratio(*medium), 0.8f * ratio(*low));
    EXPECT_LT(ratio(*high), 0.8f * ratio(*low));

    // Water: bluer than the grass around it, and its ripples move.
    Color water = Around(*high, pond);
    EXPECT_GT(water.b, water.g * 0.9f);
    EXPECT_GT(water.b, Around(*high, screen({-2.5f, 0, -3.4f})).b + 0.15f);
    int px = static_cast<int>(pond.x), py = high->height() - 1 - static_cast<int>(pond.y);
    EXPECT_GT(Difference(*high, *later, px - 60, py - 15, px + 60, py + 15), 0.004f) << "still water";

    // Grass tufts stand in the foreground at medium and high, none at low.
    EXPECT_GT(Difference(*low, *high, 100, 600, 1180, 700), 0.02f);
    const float bare = Upright(*low, 100, 560, 1180, 700);
    std::printf("foreground uprightness: low %.3f medium %.3f high %.3f\n", bare,
                Upright(*medium, 100, 560, 1180, 700), Upright(*high, 100, 560, 1180, 700));
    EXPECT_GT(Upright(*medium, 100, 560, 1180, 700), bare + 0.1f);
    EXPECT_GT(Upright(*high, 100, 560, 1180, 700), bare + 0.1f);

    // A blue sky at the top (between the clouds), paler towards the horizon.
    Color top{0, 0, 0, 0};
    for (int x = 20; x < 1280; x += 40)
        for (int y = 0; y < 60; y += 6) {
            Color c = high->GetPixel(x, y);
            top = {top.r + c.r / 320, top.g + c.g / 320, top.b + c.b / 320, 1};
        }
    Color horizon = Around(*high, screen({0, 0, 150}) + Vector2(0, 8));
    EXPECT_GT(top.b, top.r + 0.05f);
    EXPECT_GT(horizon.r, top.r);
}

TEST(LookNightScreenshot, NightSkyIsDarkWithStarsAndAMoon) {
    stallora_test::TempDir dir;
    const auto file = dir.path() / "night.png";
    ASSERT_EQ(RunDrawn("--scene look_night --window-size 1280x720 --frames 5 --screenshot '" + file.string() + "'",
                       dir.path()),
              0)
        << ReadLog(dir.path());
    auto t = Texture::LoadFile(file);
    ASSERT_TRUE(t);
    // The sky above the trees: dark blue, with a few bright points, and the moon's bright disc.
    int dark = 0, stars = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 1280; ++x) {
            Color c = t->GetPixel(x, y);
            if (Luma(c) < 0.25f && c.b >= c.r) ++dark;
            if (Luma(c) > 0.6f) ++stars;
        }
    EXPECT_GT(dark, 1280 * 200 * 7 / 10);
    EXPECT_GT(stars, 30);
}

} // namespace
