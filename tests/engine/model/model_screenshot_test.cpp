// Skinned models drawn by OpenGL offscreen: the walking animal is where the camera puts it, in
// its coat's colours, and its legs move between two frames.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/texture.h"
#include "support/test_world.h"

using namespace engine;
using stallora_test::ReadLog;
using stallora_test::RunDrawn;

namespace {

bool Coat(Color c) {
    return c.r > 0.35f && c.r > c.g + 0.05f && c.g > c.b && c.g < 0.8f;
}

} // namespace

TEST(ModelScreenshot, SkinnedAnimalIsDrawnAndMoves) {
    stallora_test::TempDir dir;
    const auto a = dir.path() / "a.png", b = dir.path() / "b.png";
    const auto script = dir.path() / "s.txt";
    std::ofstream(script) << "wait frames 30\nscreenshot " << a.string() << "\nwait frames 18\nscreenshot "
                          << b.string() << "\n";
    ASSERT_EQ(RunDrawn("--scene sample_models --window-size 1280x720 --script '" + script.string() + "'",
                       dir.path()),
              0)
        << ReadLog(dir.path());
    auto first = Texture::LoadFile(a), second = Texture::LoadFile(b);
    ASSERT_TRUE(first && second) << ReadLog(dir.path());
    EXPECT_EQ(ReadLog(dir.path()).find("[error]"), std::string::npos) << ReadLog(dir.path());
    // The walker stands in the middle: its barrel and legs in coat colours, down to where the
    // camera puts its feet, no further (stretched or exploded skin would reach out).
    int coat = 0, moved = 0, right = 0, bottom = 0;
    for (int y = 300; y < 600; ++y)
        for (int x = 445; x < 680; ++x) {
            Color p = first->GetPixel(x, y), q = second->GetPixel(x, y);
            if (Coat(p)) ++coat, right = std::max(right, x), bottom = std::max(bottom, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.2f) ++moved;
        }
    EXPECT_GT(coat, 14000);
    EXPECT_LT(coat, 24000);
    EXPECT_NEAR(bottom, 503, 12);
    EXPECT_NEAR(right, 663, 12);
    // Between the two pictures the legs swing and the body bobs.
    EXPECT_GT(moved, 1500);
}
