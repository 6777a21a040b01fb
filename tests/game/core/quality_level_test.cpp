// The first scene picks the rendering quality level by the name it chose.
#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "game/core/quality_setter.h"
#include "support/test_world.h"

namespace {

using QualityLevelChoice = stallora_test::TestWorld;

TEST_F(QualityLevelChoice, TheEngineLevelOfTheChosenNameIsSelected) {
    engine::Device::SetScreenSize(800, 480);
    LoadScene("_preload");
    const auto names = engine::QualitySettings::names();
    // Guards the index on the next line: a level outside the list would otherwise read past its
    // end.
    ASSERT_LT(engine::QualitySettings::GetQualityLevel(), static_cast<int>(names.size()));
    EXPECT_EQ(names[static_cast<size_t>(engine::QualitySettings::GetQualityLevel())],
              QualitySetter::chosenQuality);
    // Asks again with the same memory and the width of 800 set above, so the stored choice must be
    // what the rule gives for this machine.
    EXPECT_EQ(QualitySetter::chosenQuality,
              QualitySetter::ChooseQuality(engine::Device::SystemMemoryMB(), 800));
    // The screen size is static state of Device and would carry over into later tests.
    engine::Device::SetScreenSize(1280, 720);
}

// A renderer that says it draws in software and counts the warm-up steps it is asked for.
class SoftwareBackend : public engine::RenderBackend {
public:
    int warmUpSteps = 0;
    // Answers true while there is more to do: the first two calls return true, the third returns
    // false and ends the warm-up.
    bool WarmUp() override { return ++warmUpSteps < 3; }
    bool softwareRenderer() const override { return true; }
    std::string rendererName() const override { return "llvmpipe (LLVM 15.0.6, 256 bits)"; }
};

TEST_F(QualityLevelChoice, SoftwareGlIsCappedAtLowAndTheRendererWarmsUpDuringTheWait) {
    auto backend = std::make_unique<SoftwareBackend>();
    // Taken before the backend is moved into the render system, which owns it afterwards; the test
    // needs this pointer to read the counter.
    SoftwareBackend* software = backend.get();
    world().AddSystem(std::make_unique<engine::RenderSystem>(std::move(backend), nullptr));
    engine::Device::SetScreenSize(1920, 1080);
    LoadScene("_preload");
    EXPECT_EQ(QualitySetter::chosenQuality, "low");
    EXPECT_EQ(engine::QualitySettings::current().name, "low");
    EXPECT_TRUE(Logged("quality capped at low: llvmpipe \\(LLVM 15.0.6, 256 bits\\) draws in software"));
    Frames(10); // still waiting for the resources
    // Ten frames have passed, but the third step reported the end, so a count of 10 would mean the
    // answer was ignored.
    EXPECT_EQ(software->warmUpSteps, 3) << "one step a frame until the backend has nothing left";

    // The player's own choice on the command line stands.
    QualitySetter::forcedQuality = "high";
    LoadScene("_preload");
    // Cleared straight after the load, since the static value would override the choice in any
    // test that follows.
    QualitySetter::forcedQuality.clear();
    EXPECT_EQ(engine::QualitySettings::current().name, "high");
    engine::Device::SetScreenSize(1280, 720);
}

// The check goes by the renderer's name alone, so it needs no world or graphics context.
TEST(SoftwareRenderer, KnownSoftwareRenderersAreRecognised) {
    for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "GDI Generic"})
        EXPECT_TRUE(engine::IsSoftwareRenderer(name)) << name;
    for (const char* name : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "AMD Radeon RX 6600 (radeonsi, navi23)",
                             "NVIDIA GeForce GTX 1060/PCIe/SSE2", ""})
        EXPECT_FALSE(engine::IsSoftwareRenderer(name)) << name;
}

} // namespace
