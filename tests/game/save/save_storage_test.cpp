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
#include "game/core/menu_controller.h"
#include "engine/ui/text.h"
#include <limits>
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

// A slot file that does not read as a save is never rotated into the backup: the good backup stays
// until a good save has replaced the slot file.
TEST_F(SaveStorage, ADamagedSlotFileNeverPushesTheGoodBackupOut) {
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(Record(10), "savegame1.xml"));
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(Record(20), "savegame1.xml"));
    Write("savegame1.xml", "<SaveData><m_xp>2"); // torn by a failing disk
    auto loaded = SaveGameManager::LoadSaveGame("savegame1.xml");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_xp, 10); // from the backup
    loaded->m_xp = 30;
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(*loaded, "savegame1.xml"));
    EXPECT_EQ(SaveGameManager::ReadFile(PathOf("savegame1.xml.bak"), nullptr)->m_xp, 10);
    EXPECT_TRUE(Logged("does not read as a save; it is replaced and the backup kept as it is"));
    loaded->m_xp = 40;
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(*loaded, "savegame1.xml"));
    EXPECT_EQ(SaveGameManager::ReadFile(PathOf("savegame1.xml.bak"), nullptr)->m_xp, 30);
}

// A delete stopped half way (here: the second removal fails) never leaves a lone backup, which
// the next start would load and so bring the deleted farm back.
TEST_F(SaveStorage, AnInterruptedDeleteNeverBringsTheFarmBack) {
    for (int failAt : {1, 2}) {
        ASSERT_TRUE(SaveGameManager::WriteSaveGame(Record(10), "savegame2.xml"));
        ASSERT_TRUE(SaveGameManager::WriteSaveGame(Record(20), "savegame2.xml"));
        int removals = 0;
        engine::Storage::SetFaultHook([&](engine::StorageStep step, const fs::path&) {
            return step == engine::StorageStep::Remove && ++removals == failAt ? EIO : 0;
        });
        EXPECT_FALSE(SaveGameManager::DeleteSaveGame("savegame2.xml"));
        engine::Storage::SetFaultHook(nullptr);
        EXPECT_TRUE(fs::exists(PathOf("savegame2.xml"))) << "failing removal " << failAt;
        auto left = SaveGameManager::LoadSaveGame("savegame2.xml");
        ASSERT_TRUE(left);
        EXPECT_EQ(left->m_xp, 20); // the farm as it was, never its older backup
    }
    EXPECT_TRUE(SaveGameManager::DeleteSaveGame("savegame2.xml"));
    EXPECT_FALSE(SaveGameManager::DoesFileExist("savegame2.xml"));
}

// A failed save is reported to its caller and shown to the player once, in their language; the
// last good file and backup stay. Going home after a fresh failure keeps the player on the farm once.
TEST_F(SaveStorage, AFailedSaveIsReportedAndShownOnce) {
    OpenSlotScreen(); // a new game in slot 1, saved once
    Frames(2);
    ASSERT_TRUE(Game::GetSaveData());
    ASSERT_TRUE(Game::Save()); // now the slot has a file and a backup
    const std::string before = engine::Storage::ReadFile(PathOf("savegame1.xml")).value_or("");
    const std::string backup = engine::Storage::ReadFile(PathOf("savegame1.xml.bak")).value_or("");
    MenuController* menu = MenuController::instance.get();
    ASSERT_NE(menu, nullptr);
    const int popupsBefore = menu->popupCount();

    engine::Storage::SetFaultHook([](engine::StorageStep step, const fs::path&) {
        return step == engine::StorageStep::Write ? ENOSPC : 0;
    });
    Game::GetSaveData()->m_xp = 77;
    EXPECT_FALSE(Game::Save());
    EXPECT_FALSE(Game::Save());
    ASSERT_EQ(menu->popupCount(), popupsBefore + 1);
    Popup* popup = menu->GetPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->type, PopupType::Notify);
    const engine::Text* text = popup->gameObject()->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Your farm could not be saved!\nThe disk is full. Free some space and the game saves "
                            "again at the next chance.\nYour farm as it was last saved is kept safe.");
    EXPECT_EQ(engine::Storage::ReadFile(PathOf("savegame1.xml")), before);
    EXPECT_EQ(engine::Storage::ReadFile(PathOf("savegame1.xml.bak")), backup);

    // Told already: home leaves at once. A save that works again ends the failure.
    menu->ClosePopup();
    menu->GoHome();
    EXPECT_FALSE(Game::IsIngame());
    engine::Storage::SetFaultHook(nullptr);
    EXPECT_EQ(SaveGameManager::LoadSaveGame("savegame1.xml")->m_xp, 0);
}

TEST_F(SaveStorage, GoingHomeAfterAFreshSaveFailureStaysOnTheFarmOnce) {
    OpenSlotScreen();
    Frames(2);
    MenuController* menu = MenuController::instance.get();
    engine::Storage::SetFaultHook([](engine::StorageStep step, const fs::path&) {
        return step == engine::StorageStep::Rename ? EROFS : 0;
    });
    menu->GoHome();
    EXPECT_TRUE(Game::IsIngame());
    ASSERT_NE(menu->GetPopup(), nullptr);
    EXPECT_EQ(menu->GetPopup()->type, PopupType::Notify);
    menu->GoHome();
    EXPECT_FALSE(Game::IsIngame());
    engine::Storage::SetFaultHook(nullptr);
}

// Something in a slot's place that is not a save (here a folder of that name) is never taken over
// by a new game; the slot shows as unreadable and the other slots stay free to use.
TEST_F(SaveStorage, NoNewGameStartsOverASlotThatIsNotEmpty) {
    fs::create_directory(PathOf("savegame1.xml"));
    SaveGameList* list = OpenSlotScreen();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(Logged("create new game"));
    EXPECT_EQ(Game::GetSaveData(), nullptr);
    EXPECT_TRUE(list->slots[0].corrupted);
    list->OnSlotSelected(0);
    EXPECT_EQ(Game::GetSaveData(), nullptr);
    list->OnSlotSelected(1);
    EXPECT_TRUE(Logged("create new game: savegame2.xml"));
    EXPECT_TRUE(fs::is_directory(PathOf("savegame1.xml")));
}

// Records a later step would index past are mended on every load, each repair logged.
TEST_F(SaveStorage, BadRecordsAreRepairedOnLoad) {
    Write("savegame1.xml", R"(<SaveData><m_xp>-4</m_xp><m_money>2147483647</m_money>
<horses><Horse><horseType>Tinker</horseType><minigames>
<MinigameInfo><minigameType>Brush</minigameType><numPlayed>3</numPlayed><cooldownSeconds>12</cooldownSeconds></MinigameInfo>
<MinigameInfo><minigameType>Groom</minigameType><numPlayed>1</numPlayed></MinigameInfo>
<MinigameInfo><minigameType>Brush</minigameType><numPlayed>99</numPlayed></MinigameInfo>
<MinigameInfo><minigameType>NONE</minigameType></MinigameInfo>
</minigames></Horse><Horse /></horses><activeHorseSlot>5</activeHorseSlot></SaveData>)");
    auto s = SaveGameManager::LoadSaveGame("savegame1.xml");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->activeHorseSlot, 1);
    EXPECT_TRUE(Logged("savegame repair: activeHorseSlot 5 is outside the 2 horses; now 1"));
    EXPECT_EQ(s->m_xp, 0);
    EXPECT_EQ(s->m_money, SaveData::kMaxMoney);
    EXPECT_TRUE(Logged("savegame repair: m_money 2147483647 is out of range; now 999999999"));
    for (const Horse& h : *s->horses) {
        ASSERT_EQ(h.minigames.size(), 19u);
        for (int i = 0; i < 19; ++i) EXPECT_EQ(h.minigames[i].minigameType, static_cast<MinigameType>(i));
    }
    const auto& games = (*s->horses)[0].minigames;
    EXPECT_EQ(games[3].numPlayed, 3); // the first Brush record keeps its counters
    EXPECT_EQ(games[3].cooldownSeconds, 12);
    EXPECT_EQ(games[0].numPlayed, 1);
    EXPECT_TRUE(Logged("savegame repair: horse 0 had 4 care records, not one per care action in order; now 19"));

    struct SlotCase {
        int slot, horses, expected;
    } slots[] = {{-1, 3, 0}, {7, 0, 0}, {3, 3, 2}, {2, 3, 2}};
    for (const SlotCase& c : slots) {
        SaveData d;
        for (int i = 0; i < c.horses; ++i) d.AddHorse(HorseType::Mustang);
        d.activeHorseSlot = c.slot;
        d.RepairOnLoad();
        EXPECT_EQ(d.activeHorseSlot, c.expected) << c.slot << " of " << c.horses;
    }
}

// Gains stop at the limit instead of wrapping into negative coins (undefined behaviour before).
TEST_F(SaveStorage, CoinsAndExperienceSaturate) {
    SaveData s;
    s.m_money = SaveData::kMaxMoney;
    s.AddMoney(std::numeric_limits<int>::max());
    EXPECT_EQ(s.m_money, SaveData::kMaxMoney);
    s.AddMoney(std::numeric_limits<int>::min());
    EXPECT_EQ(s.m_money, -SaveData::kMaxMoney);
    s.m_xp = SaveData::kMaxXp;
    s.AddXp(1000);
    EXPECT_EQ(s.m_xp, SaveData::kMaxXp);
    s.m_money = SaveData::kMaxMoney;
    s.SavegameMigration(); // the one-time level money on top of a full purse
    EXPECT_EQ(s.m_money, SaveData::kMaxMoney);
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
