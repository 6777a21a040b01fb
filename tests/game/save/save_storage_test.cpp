#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

#include "engine/data/instantiate.h"
#include "engine/data/resources.h"
#include "engine/platform/storage.h"
#include "game/core/game.h"
#include "game/core/save_game_helper.h"
#include "game/menus/save_game_list.h"
#include "game/save/save_data.h"
#include "game/save/save_format.h"
#include "game/save/save_game_manager.h"
#include "game/save/savegame_fixer.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

class SaveStorage : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        LoadScene("_main");
        Frames(2); // Game starts and opens the main menu
    }
    SaveData Record(int xp) {
        SaveData s;
        s.m_xp = xp;
        s.name = "Hof Ærø";
        return s;
    }
    fs::path PathOf(const std::string& file) { return dataDir() / file; }
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(PathOf(file), std::ios::binary) << text;
    }
    SaveGameList* OpenSlotScreen() {
        engine::GameObject* t = engine::Resources::Load("popups/PopupLoadAndSave");
        EXPECT_NE(t, nullptr);
        engine::Ref<engine::GameObject> screen = engine::Instantiate(t);
        Frames(1);
        return screen ? screen->GetComponent<SaveGameList>() : nullptr; // none once a scene load took it
    }
};

TEST_F(SaveStorage, EveryWriteKeepsThePreviousFileAsBackup) {
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(Record(10), "savegame1.xml"));
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(Record(20), "savegame1.xml"));
    EXPECT_TRUE(Logged("SavegameManager: filePath: .*savegame1.xml"));
    auto loaded = SaveGameManager::LoadSaveGame("savegame1.xml");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, Record(20));
    auto backup = SaveGameManager::ReadFile(PathOf("savegame1.xml.bak"), nullptr);
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup->m_xp, 10);
}

TEST_F(SaveStorage, ACrashDuringASaveLosesNeitherTheOldFileNorTheBackup) {
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(Record(10), "savegame1.xml"));
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(Record(20), "savegame1.xml"));

    // The disk fills up half way through the next save.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    tiny.rlim_cur = 200;
    setrlimit(RLIMIT_FSIZE, &tiny);
    bool written = SaveGameManager::WriteSaveGame(Record(30), "savegame1.xml");
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(written);
    EXPECT_TRUE(Logged("savegame saving error"));

    // A crash leaves a half-written temporary file behind; it is ignored.
    Write("savegame1.xml.tmp-AbC123", "<?xml version=\"1.0\"?><SaveData><m_xp>3");
    auto loaded = SaveGameManager::LoadSaveGame("savegame1.xml");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_xp, 20);
    auto backup = SaveGameManager::ReadFile(PathOf("savegame1.xml.bak"), nullptr);
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup->m_xp, 10);
}

TEST_F(SaveStorage, AnUnreadableSlotFileFallsBackToItsBackup) {
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(Record(10), "savegame1.xml"));
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(Record(20), "savegame1.xml"));
    Write("savegame1.xml", "<SaveData><m_xp>2"); // torn by a failing disk
    auto loaded = SaveGameManager::LoadSaveGame("savegame1.xml");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_xp, 10);
    EXPECT_TRUE(Logged("savegame loading error: .*savegame1.xml  exception: "));
    EXPECT_TRUE(Logged("restored from its backup"));

    EXPECT_FALSE(SaveGameManager::LoadSaveGame("savegame3.xml"));
    EXPECT_TRUE(Logged("savegame file does not exist: .*savegame3.xml"));
}

TEST_F(SaveStorage, SavingHappensOnlyWhilePlaying) {
    SaveGameHelper::Save();
    EXPECT_TRUE(Logged("cannot save game because we are no longer in the game"));
    EXPECT_EQ(Game::GetSaveData(), nullptr);
    EXPECT_FALSE(fs::exists(PathOf("savegame1.xml")));
}

TEST_F(SaveStorage, WithoutSavesTheFirstSlotStartsANewGameAtOnce) {
    OpenSlotScreen(); // it goes with the main menu scene when the farm loads
    EXPECT_TRUE(Logged("create new game: savegame1.xml"));
    SaveData* save = Game::GetSaveData();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->name, "Farm 1");
    ASSERT_TRUE(save->horses);
    EXPECT_EQ(save->horses->size(), 11u);
    EXPECT_TRUE(Game::IsIngame());
    Frames(1);
    EXPECT_EQ(world().activeScene(), "_lvl_farm");
    auto onDisk = SaveGameManager::LoadSaveGame("savegame1.xml");
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(*onDisk, *save);
}

TEST_F(SaveStorage, TheSlotListShowsUsedEmptyAndCorruptedSlots) {
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(Record(250), "savegame2.xml"));
    Write("savegame3.xml", "garbage");
    SaveGameList* list = OpenSlotScreen();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->slots.size(), 3u);
    const SaveGameSlot &empty = list->slots[0], &used = list->slots[1], &broken = list->slots[2];
    EXPECT_TRUE(empty.isEmpty);
    EXPECT_EQ(empty.slotText, "Start a new farm");
    EXPECT_FALSE(empty.showDelete || empty.showLevelBadge);
    EXPECT_EQ(used.slotText, "Farm 2");
    EXPECT_EQ(used.levelText, "5");
    EXPECT_TRUE(used.showDelete && used.showLevelBadge);
    EXPECT_TRUE(broken.corrupted);
    EXPECT_EQ(broken.slotText, "Start a new farm");
    EXPECT_EQ(broken.levelText, "0");
    EXPECT_TRUE(broken.showDelete);
    EXPECT_TRUE(Logged("savegame seems to be corrupted: savegame3.xml"));
    EXPECT_TRUE(Logged(R"(analytics event: .*"UsedSavegames".*"Slots":"2")"));

    // A corrupted slot cannot be played, but it can be deleted.
    list->OnSlotSelected(2);
    EXPECT_EQ(Game::GetSaveData(), nullptr);
    EXPECT_FALSE(Game::IsIngame());
    list->OnDeleteSavegame(2);
    EXPECT_TRUE(list->confirmationVisible);
    EXPECT_EQ(
        list->confirmDeletePopupText,
        "Do you really want to delete this farm?\nAll your horses, coins and progress in it will be lost.");
    list->OnReallyDeleteSavegame();
    EXPECT_FALSE(fs::exists(PathOf("savegame3.xml")));
    EXPECT_TRUE(list->slots[2].isEmpty);

    // A used slot loads and starts play, with the migration run.
    list->OnSlotSelected(1);
    SaveData* save = Game::GetSaveData();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->m_xp, 250);
    EXPECT_EQ(save->m_money, 5);
    EXPECT_TRUE(save->achievementData);
}

TEST_F(SaveStorage, DeletingTheOnlySaveStartsANewGameInTheFirstSlot) {
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(Record(90), "savegame2.xml"));
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(Record(95), "savegame2.xml"));
    SaveGameList* list = OpenSlotScreen();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Game::GetSaveData(), nullptr);
    list->OnDeleteSavegame(1);
    list->OnReallyDeleteSavegame();
    EXPECT_TRUE(Logged("delete savegame: savegame2.xml"));
    EXPECT_FALSE(fs::exists(PathOf("savegame2.xml")) || fs::exists(PathOf("savegame2.xml.bak")));
    ASSERT_NE(Game::GetSaveData(), nullptr);
    EXPECT_TRUE(Logged("create new game: savegame1.xml"));
    EXPECT_TRUE(fs::exists(PathOf("savegame1.xml")));
}

TEST(SavegameFixerMoves, FilesMoveInUnlessTheNewFolderHasThemAlready) {
    stallora_test::TempDir oldDir, newDir;
    std::ofstream(oldDir.path() / "savegame1.xml") << "old one";
    std::ofstream(oldDir.path() / "savegame2.xml") << "old two";
    std::ofstream(newDir.path() / "savegame2.xml") << "new two";
    SavegameFixer::Fix({"savegame1.xml", "savegame2.xml", "savegame3.xml", "../escape"}, oldDir.path(),
                       newDir.path());
    EXPECT_EQ(engine::Storage::ReadFile(newDir.path() / "savegame1.xml"), "old one");
    EXPECT_EQ(engine::Storage::ReadFile(newDir.path() / "savegame2.xml"), "new two");
    EXPECT_FALSE(fs::exists(oldDir.path() / "savegame1.xml") || fs::exists(oldDir.path() / "savegame2.xml"));
    EXPECT_FALSE(fs::exists(newDir.path() / "savegame3.xml"));
}

TEST(SavegameFixerPaths, OlderFolderIsDerivedFromTheDataPath) {
    EXPECT_EQ(SavegameFixer::OldFolder("/storage/emulated/0/Android/data/com.example.game/files"),
              fs::path("/data/data/com.example.game/files"));
    EXPECT_EQ(SavegameFixer::OldFolder("/home/player/.local/share/stallora"), fs::path());
}

} // namespace
