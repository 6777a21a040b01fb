// Saves, settings and data-folder files under hostile input: records at and past the reader's
// limits, counters at the ends of an int, fields of a newer version, pipes and read-only folders
// where files should be, and exports aimed at a slot's own file.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/data/instantiate.h"
#include "engine/data/resources.h"
#include "engine/platform/prefs.h"
#include "engine/platform/storage.h"
#include "game/core/game.h"
#include "game/menus/save_game_list.h"
#include "game/menus/save_transfer.h"
#include "game/save/save_data.h"
#include "game/save/save_format.h"
#include "game/save/save_game_manager.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

class HostileInput : public stallora_test::TestWorld {
protected:
    fs::path PathOf(const std::string& file) { return dataDir() / file; }
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(PathOf(file), std::ios::binary) << text;
    }
    std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A farm that has seen every first-visit hint, so arriving runs only the back-fill.
    SaveData Farm(int horses, HorseType breed) {
        SaveData s;
        s.name = "Herd";
        s.hasSeenWelcomeMessage = s.hasSeenShopMessage = true;
        for (int i = 0; i < horses; ++i)
            s.AddHorse(breed).horseName = "Horse";
        return s;
    }
    // Plays the slot from the main menu to the farm and back, so every arrival check has run.
    void PlayAndLeave(const std::string& file) {
        LoadScene("_main");
        Frames(2);
        Game::LoadSaveGame(file);
        Seconds(3);
        Game::StopPlaying();
        Seconds(2);
    }
    // Runs `fn` on a thread; when it has not returned after a few seconds (blocked opening a pipe),
    // the pipe is opened for writing once to let it go, and the run counts as hung.
    template <class Fn> bool ReturnsWithoutBlocking(Fn fn, const fs::path& fifo) {
        auto done = std::async(std::launch::async, fn);
        if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
        int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd >= 0) ::close(fd);
        done.wait();
        return false;
    }
};

// The farm's back-fill adds the missing breeds only as far as the horse limit allows, and the
// writer refuses what the reader would refuse, so a big imported herd stays playable.
TEST_F(HostileInput, AHerdAtTheHorseLimitStaysReadableAfterTheBackFill) {
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(Farm(static_cast<int>(SaveData::kMaxHorses), HorseType::Mustang),
                                               "savegame1.xml"));
    PlayAndLeave("savegame1.xml");
    std::string error;
    auto record = SaveFormat::Read(Read(PathOf("savegame1.xml")), &error);
    ASSERT_TRUE(record) << "the slot file was made unreadable: " << error;
    EXPECT_EQ(record->horses->size(), SaveData::kMaxHorses);
    EXPECT_FALSE(Logged("restored from its backup"));

    // One horse fewer than the limit: one breed is added, the rest are not.
    ClearLog();
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(Farm(static_cast<int>(SaveData::kMaxHorses) - 1, HorseType::Mustang),
                                               "savegame2.xml"));
    PlayAndLeave("savegame2.xml");
    record = SaveGameManager::LoadSaveGame("savegame2.xml");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->horses->size(), SaveData::kMaxHorses);
    EXPECT_TRUE(Logged("the savegame holds 64 horses, the most it can"));
}

// The writer and the reader keep the same limits: a record at every limit writes and reads back
// equal; one past any of them is not written, and the file already there stays.
TEST_F(HostileInput, TheWriterNeverWritesWhatTheReaderRefuses) {
    SaveData full = Farm(static_cast<int>(SaveData::kMaxHorses), HorseType::Tinker);
    full.name = std::string(SaveData::kMaxTextBytes, 'n');
    full.giftIds.assign(SaveData::kMaxListEntries, 7);
    (*full.horses)[0].equippedItems.assign(SaveData::kMaxListEntries, 3);
    for (int id = 0; id < 100; ++id) full.GetChallengeInfoForCurrentHorse(id);
    ASSERT_EQ(full.CheckLimits(), "");
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(full, "savegame1.xml"));
    auto back = SaveGameManager::LoadSaveGame("savegame1.xml");
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == full);
    const std::string good = Read(PathOf("savegame1.xml"));

    struct Case {
        const char* what;
        bool readerRefuses; // the reader shortens a long text; the record never holds one
        void (*grow)(SaveData&);
    } cases[] = {
        {"<horses>", true, [](SaveData& s) { s.AddHorse(HorseType::Tinker); }},
        {"<giftIds>", true, [](SaveData& s) { s.giftIds.push_back(1); }},
        {"<equippedItems>", true,
         [](SaveData& s) { (*s.horses)[3].equippedItems.assign(SaveData::kMaxListEntries + 1, 1); }},
        {"<name>", false, [](SaveData& s) { s.name += "n"; }},
        // Every list within its limit, the file past the reader's size.
        {"bytes", false, [](SaveData& s) {
             for (Horse& h : *s.horses) h.equippedItems.assign(SaveData::kMaxListEntries, -2000000000);
         }},
    };
    for (const Case& c : cases) {
        SaveData over = full;
        c.grow(over);
        ClearLog();
        engine::StorageError error;
        EXPECT_FALSE(SaveGameManager::WriteSaveGame(over, "savegame1.xml", &error)) << c.what;
        EXPECT_NE(error.Message().find(c.what), std::string::npos) << error.Message();
        EXPECT_TRUE(Logged("savegame .*savegame1.xml is not written: ")) << c.what;
        EXPECT_TRUE(Read(PathOf("savegame1.xml")) == good) << c.what << ": the good file was replaced";
        // What the writer refuses, the reader refuses too.
        if (c.readerRefuses) {
            EXPECT_FALSE(SaveFormat::Read(SaveFormat::Write(over))) << c.what;
        }
    }
}

// Counters at the ends of an int are brought into range on load, and sums over the horses cannot
// overflow.
TEST_F(HostileInput, CountersAtTheEndsOfAnIntAreRepairedOnLoad) {
    SaveData s = Farm(3, HorseType::Appaloosa);
    (*s.horses)[0].minigames[2].numPlayed = INT_MAX;
    (*s.horses)[1].minigames[2].numPlayed = INT_MAX;
    (*s.horses)[2].minigames[2].numPlayed = INT_MIN;
    (*s.horses)[0].m_TimesRenamed = -5;
    (*s.horses)[1].minigames[4].cooldownSeconds = NAN;
    RidingChallengeInfo& ride = s.GetChallengeInfoForCurrentHorse(1);
    ride.numPlayed = INT_MIN;
    ride.best.laptime = NAN;
    ride.best.gatesCompleted = INT_MAX;
    s.achievementData.emplace();
    s.achievementData->strokeGameCounts[3] = INT_MAX;
    s.achievementData->numCollectedCoins = INT_MIN;
    s.achievementData->travelledDistance = -INFINITY;
    s.eventCollectedItems = INT_MAX;
    Write("savegame1.xml", SaveFormat::Write(s));

    auto loaded = SaveGameManager::LoadSaveGame("savegame1.xml");
    ASSERT_TRUE(loaded);
    const SaveData& r = *loaded;
    EXPECT_EQ((*r.horses)[0].minigames[2].numPlayed, SaveData::kMaxCounter);
    EXPECT_EQ((*r.horses)[2].minigames[2].numPlayed, 0);
    EXPECT_EQ((*r.horses)[0].m_TimesRenamed, 0);
    EXPECT_EQ((*r.horses)[1].minigames[4].cooldownSeconds, 0);
    EXPECT_EQ(r.riding[0].numPlayed, 0);
    EXPECT_EQ(r.riding[0].best.laptime, RidingResult{}.laptime);
    EXPECT_EQ(r.riding[0].best.gatesCompleted, SaveData::kMaxCounter);
    EXPECT_EQ(r.achievementData->strokeGameCounts[3], SaveData::kMaxCounter);
    EXPECT_EQ(r.achievementData->numCollectedCoins, 0);
    EXPECT_EQ(r.achievementData->travelledDistance, 0);
    EXPECT_EQ(r.eventCollectedItems, SaveData::kMaxCounter);
    EXPECT_TRUE(Logged("savegame repair: numPlayed 2147483647 is out of range; now 999999999"));

    // The sum over every horse of a record as it came, unrepaired.
    static SaveData* source;
    source = &s;
    auto* const sceneFlow = SaveData::runningSource; // installed once for the whole program
    SaveData::runningSource = [] { return source; };
    (*s.horses)[2].minigames[2].numPlayed = INT_MAX;
    EXPECT_EQ(MinigameInfo::GetNumPlayedAll(MinigameType::Comb), INT_MAX);
    SaveData::runningSource = sceneFlow;
}

// One field this version cannot take no longer costs the farm: an over-long name is shortened,
// a horse of a newer version's breed is kept as it came without being played, and the rest loads.
TEST_F(HostileInput, ANewerBreedOrAnOverlongNameLeavesTheRestOfTheFarm) {
    SaveData s = Farm(2, HorseType::Mustang);
    s.activeHorseSlot = 1;
    std::string text = SaveFormat::Write(s);
    // The second horse becomes one of a breed this version does not know.
    const size_t second = text.find("<horseType>Mustang</horseType>", text.find("<horseType>Mustang") + 1);
    ASSERT_NE(second, std::string::npos);
    text.replace(second, 30, "<horseType>Pegasus2031</horseType>");
    const size_t name = text.find("<name>Herd</name>");
    text.replace(name, 17, "<name>" + std::string(10000, 'F') + "</name>");
    Write("savegame1.xml", text);

    auto loaded = SaveGameManager::LoadSaveGame("savegame1.xml");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name, std::string(SaveData::kMaxTextBytes, 'F'));
    ASSERT_EQ(loaded->horses->size(), 2u);
    EXPECT_FALSE((*loaded->horses)[1].IsKnownBreed());
    EXPECT_EQ(loaded->activeHorseSlot, 0) << "the unknown horse is not the one played";
    EXPECT_TRUE(Logged("<name> is longer than 256 bytes; shortened"));
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(*loaded, "savegame1.xml"));
    EXPECT_NE(Read(PathOf("savegame1.xml")).find("<horseType>Pegasus2031</horseType>"), std::string::npos)
        << "the horse goes back as it came";
}

// A pipe in the place of a data-folder file is refused at once instead of waited on.
TEST_F(HostileInput, APipeInPlaceOfADataFileIsNeverWaitedOn) {
    const fs::path fifo = PathOf("prefs.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    engine::Prefs::Unload();
    int value = 0;
    EXPECT_TRUE(ReturnsWithoutBlocking([&] { value = engine::Prefs::GetInt("GameIsMusicMuted", 7); }, fifo));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(Logged("preferences file .*prefs.json cannot be read \\(.*not a regular file"));
    std::optional<std::string> text = std::string("x");
    EXPECT_TRUE(ReturnsWithoutBlocking([&] { text = engine::Storage::ReadFile(fifo); }, fifo));
    EXPECT_FALSE(text);
    // The settings are written over the pipe as a file again.
    engine::Prefs::SetInt("GameIsMusicMuted", 1);
    EXPECT_TRUE(engine::Prefs::Save());
    EXPECT_TRUE(fs::is_regular_file(fifo));
}

// Settings whose numbers do not fit are left out, not converted.
TEST_F(HostileInput, SettingsPastAFloatsRangeAreIgnored) {
    Write("prefs.json", R"({"float": {"VolumeMusic": 1e300, "VolumeMaster": 0.5}, "int": {"TextSize": 2}})");
    engine::Prefs::Unload();
    EXPECT_EQ(engine::Prefs::GetFloat("VolumeMusic", 0.25f), 0.25f);
    EXPECT_EQ(engine::Prefs::GetFloat("VolumeMaster", 1), 0.5f);
    EXPECT_EQ(engine::Prefs::GetInt("TextSize", 0), 2);
    Write("prefs.json", R"({"float": {"VolumeMusic": 1e999}})");
    engine::Prefs::Unload();
    EXPECT_EQ(engine::Prefs::GetFloat("VolumeMusic", 0.25f), 0.25f);
    EXPECT_TRUE(Logged("preferences file .* is damaged"));
}

// An export never lands on a slot's own file or backup, whichever way the path leads there.
TEST_F(HostileInput, AnExportOntoASlotFileIsRefused) {
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(Farm(2, HorseType::Mustang), "savegame1.xml"));
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(Farm(2, HorseType::Mustang), "savegame1.xml")); // a backup
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(Farm(5, HorseType::Tinker), "savegame2.xml"));
    const std::string slot1 = Read(PathOf("savegame1.xml")), backup1 = Read(PathOf("savegame1.xml.bak"));
    stallora_test::TempDir out;
    fs::create_symlink(PathOf("savegame1.xml"), out.path() / "link.xml");
    fs::create_hard_link(PathOf("savegame1.xml.bak"), out.path() / "hard.xml");
    for (const fs::path& target : {PathOf("savegame1.xml"), PathOf("savegame1.xml.bak"),
                                   dataDir() / "." / "savegame1.xml", out.path() / "link.xml",
                                   out.path() / "hard.xml", PathOf("savegame3.xml")}) {
        ClearLog();
        EXPECT_EQ(SaveTransfer::ExportSave(2, target), 1) << target;
        EXPECT_TRUE(Logged("export-save: .* is the save file savegame\\d.xml(.bak)? of a slot")) << target;
    }
    EXPECT_TRUE(Read(PathOf("savegame1.xml")) == slot1);
    EXPECT_TRUE(Read(PathOf("savegame1.xml.bak")) == backup1);
    EXPECT_FALSE(fs::exists(PathOf("savegame3.xml")));
    EXPECT_EQ(SaveTransfer::ExportSave(2, out.path() / "mine.xml"), 0);
}

// A data folder where no lock file can be made still plays; the saves then fail and say so.
TEST_F(HostileInput, AReadOnlyDataFolderPlaysWithoutTheLock) {
    engine::Storage::UnlockDataDir();
    engine::Storage::SetFaultHook([](engine::StorageStep step, const fs::path& path) {
        return step == engine::StorageStep::Create && path.filename() == "stallora.lock" ? EROFS : 0;
    });
    std::string error;
    EXPECT_TRUE(engine::Storage::LockDataDir(&error)) << error;
    EXPECT_TRUE(Logged("the data folder .* is read-only \\(Read-only file system\\); playing without the lock"));
    // A lock file already there is still locked, through a read-only handle.
    engine::Storage::UnlockDataDir();
    std::ofstream(PathOf("stallora.lock")) << "";
    ClearLog();
    EXPECT_TRUE(engine::Storage::LockDataDir(&error)) << error;
    EXPECT_FALSE(Logged("read-only"));
    engine::Storage::SetFaultHook({});
    engine::Storage::UnlockDataDir();
}

// A big slot is read once from the slot screen to play, its first autosave included; a file
// changed after the screen read it is read again.
TEST_F(HostileInput, ASlotIsReadOnceFromTheSlotScreenToPlay) {
    SaveData big = Farm(13, HorseType::Mustang);
    big.giftIds.assign(SaveData::kMaxListEntries, 1);
    for (bool changedMeanwhile : {false, true}) {
        SCOPED_TRACE(changedMeanwhile);
        big.m_xp = 40;
        ASSERT_TRUE(SaveGameManager::WriteSaveGame(big, "savegame1.xml"));
        LoadScene("_main");
        Frames(2);
        int reads = 0;
        engine::Storage::SetFaultHook([&](engine::StorageStep step, const fs::path& path) {
            if (step == engine::StorageStep::Read && path.filename() == "savegame1.xml") ++reads;
            return 0;
        });
        engine::GameObject* t = engine::Resources::Load("popups/PopupLoadAndSave");
        ASSERT_NE(t, nullptr);
        engine::Ref<engine::GameObject> screen = engine::Instantiate(t);
        Frames(1);
        ASSERT_TRUE(screen);
        if (changedMeanwhile) {
            big.m_xp = 90;
            Write("savegame1.xml", SaveFormat::Write(big)); // edited in place, as by hand
        }
        screen->GetComponent<SaveGameList>()->OnSlotSelected(0);
        Seconds(3);
        engine::Storage::SetFaultHook({});
        ASSERT_TRUE(Game::GetSaveData());
        EXPECT_EQ(Game::GetSaveData()->m_xp, changedMeanwhile ? 90 : 40);
        EXPECT_TRUE(Logged("autosaving game"));
        EXPECT_EQ(reads, changedMeanwhile ? 2 : 1);
        Restart();
    }
}

} // namespace
