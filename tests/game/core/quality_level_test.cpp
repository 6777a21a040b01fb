// The first scene picks the rendering quality level by the name it chose.
#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "engine/render/quality_settings.h"
#include "game/core/quality_setter.h"
#include "support/test_world.h"

namespace {

using QualityLevelChoice = stallora_test::TestWorld;

TEST_F(QualityLevelChoice, TheEngineLevelOfTheChosenNameIsSelected) {
    engine::Device::SetScreenSize(800, 480);
    LoadScene("_preload");
    const auto names = engine::QualitySettings::names();
    ASSERT_LT(engine::QualitySettings::GetQualityLevel(), static_cast<int>(names.size()));
    EXPECT_EQ(names[static_cast<size_t>(engine::QualitySettings::GetQualityLevel())],
              QualitySetter::chosenQuality);
    EXPECT_EQ(QualitySetter::chosenQuality,
              QualitySetter::ChooseQuality(engine::Device::SystemMemoryMB(), 800));
    engine::Device::SetScreenSize(1280, 720);
}

} // namespace
