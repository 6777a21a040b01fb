#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/storage.h"
#include "game/menus/save_transfer.h"
#include "game/save/save_data.h"
#include "game/save/save_game_manager.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPhoneSave = fs::path(STALLORA_TEST_DATA_DIR) / "saves/phone_full.xml";

std::string ReadAll(const fs::path& p) {
    return engine::Storage::ReadFile(p).value_or("");
}

class SaveTransferTest : public stallora_test::TestWorld {};

TEST_F(SaveTransferTest, APhoneSaveSurvivesImportAndExportByteForByte) {
    ASSERT_EQ(SaveTransfer::ImportSave(kPhoneSave, std::nullopt, false), 0);
    auto slot1 = SaveGameManager::LoadSaveGame("savegame1.xml");
    ASSERT_TRUE(slot1);
    EXPECT_EQ(slot1->horses->size(), 13u);
    EXPECT_EQ(slot1->riding.size(), 59u);

    stallora_test::TempDir out;
    ASSERT_EQ(SaveTransfer::ExportSave(1, out.path() / "back.xml"), 0);
    EXPECT_TRUE(ReadAll(out.path() / "back.xml") == ReadAll(kPhoneSave)) << "the exported file differs";

    // Without a slot the next empty one is taken; a used one needs --force.
    ASSERT_EQ(SaveTransfer::ImportSave(kPhoneSave, std::nullopt, false), 0);
    EXPECT_TRUE(SaveGameManager::DoesFileExist("savegame2.xml"));
    EXPECT_EQ(SaveTransfer::ImportSave(kPhoneSave, 1, false), 1);
    EXPECT_TRUE(Logged("slot 1 already holds a save; add --force"));
    EXPECT_EQ(SaveTransfer::ImportSave(kPhoneSave, 1, true), 0);
    EXPECT_TRUE(fs::exists(dataDir() / "savegame1.xml.bak"));
}

TEST_F(SaveTransferTest, WhatIsNotASaveOrNoSlotIsRefusedClearly) {
    stallora_test::TempDir dir;
    std::ofstream(dir.path() / "notes.xml") << "<notes><m_xp>5</m_xp></notes>";
    EXPECT_EQ(SaveTransfer::ImportSave(dir.path() / "notes.xml", std::nullopt, false), 1);
    EXPECT_TRUE(Logged("notes.xml is not a save game: the root element is <notes>"));
    EXPECT_EQ(SaveTransfer::ImportSave(kPhoneSave, 9, false), 1);
    EXPECT_TRUE(Logged("there is no slot 9"));
    EXPECT_EQ(SaveTransfer::ExportSave(2, dir.path() / "x.xml"), 1);
    EXPECT_TRUE(Logged("export-save: slot 2 is empty"));
    EXPECT_FALSE(fs::exists(dir.path() / "x.xml"));
}

// The commands of the program itself, on a fresh data folder.
TEST(SaveTransferCommands, ImportAndExportFromTheCommandLine) {
    stallora_test::TempDir data, out;
    auto run = [&](const std::string& args) {
        std::string cmd = std::string(STALLORA_BINARY) + " --log-level off --data-dir '" +
                          data.path().string() + "' " + args + " 2>/dev/null";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("import-save '" + kPhoneSave.string() + "' --slot 2"), 0);
    EXPECT_EQ(run("import-save '" + kPhoneSave.string() + "' --slot 2"), 1);
    EXPECT_EQ(run("export-save --slot 2 '" + (out.path() / "mine.xml").string() + "'"), 0);
    EXPECT_TRUE(ReadAll(out.path() / "mine.xml") == ReadAll(kPhoneSave));
    EXPECT_NE(run("export-save '" + (out.path() / "x.xml").string() + "'"), 0); // --slot is required
}

} // namespace
