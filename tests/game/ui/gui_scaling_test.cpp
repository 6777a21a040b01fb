// The virtual 1024 x 768 canvas of the immediate-mode screens, and the options' button layout.
#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "game/menus/options.h"
#include "game/ui/fullscreen_rect.h"
#include "game/ui/gui_scaling.h"
#include "support/test_world.h"

namespace {

class Scaling : public stallora_test::TestWorld {};

TEST_F(Scaling, ValuesFollowTheShorterFitOfTheScreen) {
    struct Case {
        int w, h;
        float factor, scaledWidth, scaledHeight;
    };
    const Case cases[] = {
        {2048, 1536, 2.0f, 1024, 768},
        {1920, 1080, 1.40625f, 1365.333f, 768},
        {1080, 1920, 1.0546875f, 1024, 1820.444f}, // an upright window: its width is the width
        {1024, 768, 1.0f, 1024, 768},
    };
    for (const Case& c : cases) {
        GuiScaling::Compute(c.w, c.h);
        EXPECT_FLOAT_EQ(GuiScaling::factor(), c.factor) << c.w << "x" << c.h;
        EXPECT_NEAR(GuiScaling::scaledWidth(), c.scaledWidth, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(GuiScaling::scaledHeight(), c.scaledHeight, 0.01f) << c.w << "x" << c.h;
    }
    GuiScaling::Compute(1920, 1080);
    engine::Rect square = GuiScaling::scaledScreenSquare();
    EXPECT_NEAR(square.x, 298.67f, 0.01f);
    EXPECT_FLOAT_EQ(square.width, 768);
    EXPECT_FLOAT_EQ(GuiScaling::matrix()[0][0], 1.40625f);
    EXPECT_FLOAT_EQ(GuiScaling::matrix()[2][2], 1.0f);
}

// The values follow the window: a resize, F11 and an upright window, all without a restart.
TEST_F(Scaling, ValuesFollowEveryChangeOfTheScreenSize) {
    LoadScene("_main");
    ASSERT_TRUE(GuiScaling::instance);
    EXPECT_FLOAT_EQ(GuiScaling::factor(), 720.0f / 768);
    engine::Device::SetScreenSize(1920, 1080); // F11 to full screen
    EXPECT_FLOAT_EQ(GuiScaling::factor(), 1.40625f);
    EXPECT_FLOAT_EQ(GuiScaling::realWidth(), 1920);
    EXPECT_FLOAT_EQ(GuiScaling::matrix()[1][1], 1.40625f);
    engine::Device::SetScreenSize(600, 1000); // dragged into a narrow upright window
    EXPECT_FLOAT_EQ(GuiScaling::realWidth(), 600);
    EXPECT_FLOAT_EQ(GuiScaling::realHeight(), 1000);
    EXPECT_FLOAT_EQ(GuiScaling::factor(), 600.0f / 1024);
    EXPECT_EQ(GuiScaling::CreateRectScaled(0, 0, 200, 100).x, 412);
    // A touch at the window's top-left corner is the canvas's top-left corner.
    EXPECT_TRUE(GuiScaling::IsFingerInScaledRect({1, 999}, {0, 0, 10, 10}));
    engine::Device::SetScreenSize(1280, 720);
}

TEST_F(Scaling, RectanglesAndTouchesOnTheVirtualCanvas) {
    GuiScaling::Compute(1024, 768);
    EXPECT_EQ(GuiScaling::CreateRectScaled(0, 0, 200, 100), (engine::Rect{412, 334, 200, 100}));
    EXPECT_EQ(GuiScaling::CreateRectScaled(10, 20, 0, -1), (engine::Rect{10, 20, 1024, 768}));

    GuiScaling::Compute(2048, 1536);
    const engine::Rect r{100, 50, 200, 100};
    // Touches come with y up from the bottom; the canvas has y down from the top.
    EXPECT_TRUE(GuiScaling::IsFingerInScaledRect({200, 1536 - 100}, r));       // the top-left corner
    EXPECT_TRUE(GuiScaling::IsFingerInScaledRect({600, 1536 - 300}, r, true)); // the far corner
    EXPECT_FALSE(GuiScaling::IsFingerInScaledRect({199, 1536 - 100}, r));
    EXPECT_FALSE(GuiScaling::IsFingerInScaledRect({300, 1536 - 302}, r));
    EXPECT_TRUE(Logged("Finger in Rect: 100 50 "));
}

TEST(OptionsLayout, ThreeButtonsSpreadOverThePanel) {
    // 820 wide, 60 border: cells of 233.33 centred on -233.33, 0 and 233.33.
    EXPECT_NEAR(Options::SpreadPosition(820, 60, 3, 0), -233.333f, 0.01f);
    EXPECT_NEAR(Options::SpreadPosition(820, 60, 3, 1), 0.0f, 0.01f);
    EXPECT_NEAR(Options::SpreadPosition(820, 60, 3, 2), 233.333f, 0.01f);
}

TEST(FadeOverlay, AlphaIsClampedAndFloored) {
    EXPECT_EQ(FullscreenRect::AlphaByte(1.5f), 255);
    EXPECT_EQ(FullscreenRect::AlphaByte(-1), 0);
    EXPECT_EQ(FullscreenRect::AlphaByte(0.5f), 127);
}

} // namespace
