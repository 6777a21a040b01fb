// Preferences, atomic files, device services and the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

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

// A disk that refuses the settings file is retried with growing pauses and reported once, not
// every frame; once it works again the settings are written.
TEST_F(PlatformTest, FailingSettingsWritesBackOffAndSayItOnce) {
    int tries = 0;
    Storage::SetFaultHook([&](StorageStep step, const fs::path& p) {
        if (step != StorageStep::Create || p.string().find("prefs.json") == std::string::npos) return 0;
        ++tries;
        return EROFS;
    });
    Prefs::SetInt("coins", 5);
    Frames(600); // ten seconds
    auto said = std::count_if(logLines().begin(), logLines().end(),
                              [](const std::string& l) { return l.find("cannot save the settings") != std::string::npos; });
    EXPECT_EQ(said, 1);
    EXPECT_GE(tries, 2);
    EXPECT_LE(tries, 6);
    Storage::SetFaultHook(nullptr);
    Frames(60 * 20);
    EXPECT_TRUE(Logged("settings saved again after"));
    EXPECT_NE(Storage::ReadFile(dataDir() / "prefs.json").value_or("").find("\"coins\": 5"), std::string::npos);
}

// Each step of a write fails once, through the storage seam: the call says so and names the step,
// the previous file and its backup stay as they were, and no temporary file is left.
TEST_F(PlatformTest, EveryFailedStepOfAWriteIsReported) {
    const fs::path f = dataDir() / "slot.xml";
    const fs::path bak = Storage::BackupPath(f);
    struct Case {
        StorageStep step;
        int err;
        bool replaced; // the new file is in place already when only the folder flush failed
    } cases[] = {{StorageStep::Create, EACCES, false}, {StorageStep::Write, ENOSPC, false},
                 {StorageStep::Sync, EIO, false},      {StorageStep::Close, EIO, false},
                 {StorageStep::Link, EIO, false},      {StorageStep::Rename, EISDIR, false},
                 {StorageStep::SyncFolder, EIO, true}};
    for (const Case& c : cases) {
        Storage::SetFaultHook(nullptr);
        ASSERT_TRUE(Storage::WriteFileAtomic(f, "one"));
        ASSERT_TRUE(Storage::WriteFileAtomic(f, "two", true));
        bool fired = false;
        Storage::SetFaultHook([&](StorageStep step, const fs::path&) {
            if (step != c.step || fired) return 0;
            fired = true;
            return c.err;
        });
        StorageError error;
        EXPECT_FALSE(Storage::WriteFileAtomic(f, "three", true, &error)) << static_cast<int>(c.step);
        EXPECT_EQ(error.code.value(), c.err) << error.Message();
        EXPECT_EQ(Storage::ReadFile(f), c.replaced ? "three" : "two") << error.Message();
        EXPECT_EQ(Storage::ReadFile(bak), c.replaced ? "two" : "one") << error.Message();
        for (auto& e : fs::directory_iterator(dataDir()))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
    Storage::SetFaultHook(nullptr);
}

// Where the file system keeps no hard links the backup is a copy; new files follow the umask.
TEST_F(PlatformTest, BackupsWithoutHardLinksAndModesFromTheUmask) {
    const fs::path f = dataDir() / "slot.xml";
    ASSERT_TRUE(Storage::WriteFileAtomic(f, "one"));
    Storage::SetFaultHook([](StorageStep step, const fs::path&) { return step == StorageStep::Link ? EPERM : 0; });
    EXPECT_TRUE(Storage::WriteFileAtomic(f, "two", true));
    Storage::SetFaultHook(nullptr);
    EXPECT_EQ(Storage::ReadFile(Storage::BackupPath(f)), "one");
    EXPECT_EQ(Storage::ReadFile(f), "two");

    for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        mode_t old = ::umask(mask);
        bool ok = Storage::WriteFileAtomic(f, "x", true);
        ::umask(old);
        ASSERT_TRUE(ok);
        struct stat st {};
        ASSERT_EQ(::stat(f.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    }
}

// What a killed writer leaves behind goes at start-up; everything else stays.
TEST_F(PlatformTest, OrphanTemporariesAreRemoved) {
    const char* orphans[] = {"savegame1.xml.tmp-AbC123", "savegame2.xml.bak.tmp", "prefs.json.tmp-x9Y8z7"};
    const char* kept[] = {"savegame1.xml", "savegame1.xml.bak", "notes.tmp-longer-name", "a.tmp-12345"};
    for (const char* n : orphans) std::ofstream(dataDir() / n) << "torn";
    for (const char* n : kept) std::ofstream(dataDir() / n) << "keep";
    EXPECT_EQ(Storage::RemoveOrphanTemporaries(dataDir()), 3);
    for (const char* n : orphans) EXPECT_FALSE(fs::exists(dataDir() / n)) << n;
    for (const char* n : kept) EXPECT_TRUE(fs::exists(dataDir() / n)) << n;
}

// Reading what a save must be: a regular file of bounded size; pipes and devices are refused at once.
TEST_F(PlatformTest, BoundedReadsRefuseSpecialAndHugeFiles) {
    const fs::path fifo = dataDir() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    StorageError error;
    EXPECT_FALSE(Storage::ReadRegularFile(fifo, 100, &error)); // would block for ever when opened plainly
    EXPECT_NE(error.Message().find("not a regular file"), std::string::npos) << error.Message();
    EXPECT_FALSE(Storage::ReadRegularFile("/dev/zero", 100, &error));
    std::ofstream(dataDir() / "big") << std::string(101, 'x');
    EXPECT_FALSE(Storage::ReadRegularFile(dataDir() / "big", 100, &error));
    EXPECT_NE(error.Message().find("larger than 100 bytes"), std::string::npos) << error.Message();
    EXPECT_EQ(Storage::ReadRegularFile(dataDir() / "big", 101), std::string(101, 'x'));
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
