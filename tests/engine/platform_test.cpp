// Preferences, atomic files, device services and the clock.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/clock.h"
#include "engine/platform/device.h"
#include "engine/platform/prefs.h"
#include "engine/platform/storage.h"
#include "support/test_world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using PlatformTest = stallora_test::TestWorld;

TEST_F(PlatformTest, PrefsPersistAcrossRestartAndSurviveDamage) {
    Prefs::SetInt("coins", 250);
    Prefs::SetFloat("volume", 0.25f);
    Prefs::SetString("name", "Mira \"the\" rider");
    Frames(1);  // written at the end of the frame
    Restart();
    EXPECT_EQ(Prefs::GetInt("coins"), 250);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("name"), "Mira \"the\" rider");
    EXPECT_EQ(Prefs::GetInt("missing", 7), 7);
    Prefs::DeleteKey("coins");
    EXPECT_FALSE(Prefs::HasKey("coins"));

    // A damaged file is set aside (not deleted) and the game starts with defaults.
    Restart();
    std::ofstream(dataDir() / "prefs.json") << "{ not json";
    Prefs::Unload();
    EXPECT_EQ(Prefs::GetInt("coins", -1), -1);
    EXPECT_TRUE(Logged("prefs"));
    bool setAside = false;
    for (auto& e : fs::directory_iterator(dataDir()))
        if (e.path().filename().string().find("damaged") != std::string::npos) setAside = true;
    EXPECT_TRUE(setAside);
}

TEST_F(PlatformTest, AtomicWriteReplacesKeepsBackupAndFailsSafely) {
    fs::path f = dataDir() / "save.json";
    ASSERT_TRUE(Storage::WriteFileAtomic(f, "one"));
    ASSERT_TRUE(Storage::WriteFileAtomic(f, "two", true));
    EXPECT_EQ(Storage::ReadFile(f).value_or(""), "two");
    EXPECT_EQ(Storage::ReadFile(f.string() + ".bak").value_or(""), "one");
    // A file stands where the folder should be: false, logged, nothing left behind.
    std::ofstream(dataDir() / "blocker") << "x";
    EXPECT_FALSE(Storage::WriteFileAtomic(dataDir() / "blocker" / "file", "x"));
    EXPECT_FALSE(errorLines().empty());
    for (auto& e : fs::directory_iterator(dataDir()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(PlatformTest, LocaleNormalisationAndAddressSchemes) {
    struct {
        const char* raw;
        const char* normal;
    } locales[] = {{"de_DE.UTF-8", "de_DE"}, {"fr_FR@euro", "fr_FR"}, {"C", ""}, {"POSIX", ""}, {"pt_BR", "pt_BR"}};
    for (auto& l : locales) EXPECT_EQ(Device::NormalizeLocale(l.raw), l.normal) << l.raw;
    Device::SetLocaleOverride("it_IT");
    EXPECT_EQ(Device::Locale(), "it_IT");

    std::vector<std::string> opened;
    Device::SetUrlOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    EXPECT_TRUE(Device::OpenURL("https://example.org/a?b=c"));
    EXPECT_TRUE(Device::OpenURL("mailto:care@example.org"));
    EXPECT_FALSE(Device::OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(Device::OpenURL("javascript:alert(1)"));
    EXPECT_FALSE(Device::OpenURL("--help"));
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(PlatformTest, FixedClockConvertsBetweenLocalAndUnix) {
    DateTime now = Clock::Now();
    EXPECT_EQ(now.year, 2026);
    EXPECT_EQ(now.month, 6);
    EXPECT_EQ(now.day, 15);
    EXPECT_EQ(now.hour, 12);
    EXPECT_EQ(now.dayOfWeek, 1);  // a Monday
    EXPECT_EQ(Clock::ToLocal(Clock::FromLocal(now)), now);
}

} // namespace
