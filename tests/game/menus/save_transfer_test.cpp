/*
 * Carries a real phone save into the slots of a data folder and out again, and checks return
 * codes, logged reasons and the files left behind. ImportSave and ExportSave give 0 when they
 * succeed and 1 when they refuse. Within a test the steps build on each other, since a slot filled
 * by one import is what the next import or export meets. The last test runs the built program in a
 * data folder of its own, where exit code 2 stands for a bad command line.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "engine/platform/storage.h"
#include "game/menus/save_transfer.h"
#include "game/save/save_data.h"
#include "game/save/save_game_manager.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPhoneSave = fs::path(STALLORA_TEST_DATA_DIR) / "saves/phone_full.xml";

// A file that cannot be read comes back as empty text, so a missing export differs from the phone
// save instead of throwing.
std::string ReadAll(const fs::path& p) {
    return engine::Storage::ReadFile(p).value_or("");
}

class SaveTransferTest : public stallora_test::TestWorld {};

TEST_F(SaveTransferTest, APhoneSaveSurvivesImportAndExportByteForByte) {
    // No slot is named and nothing is forced. In the empty data folder the first free slot is 1,
    // which the next line loads.
    ASSERT_EQ(SaveTransfer::ImportSave(kPhoneSave, std::nullopt, false), 0);
    auto slot1 = SaveGameManager::LoadSaveGame("savegame1.xml");
    ASSERT_TRUE(slot1);
    EXPECT_EQ(slot1->horses->size(), 13u);
    EXPECT_EQ(slot1->riding.size(), 59u);

    stallora_test::TempDir out;
    ASSERT_EQ(SaveTransfer::ExportSave(1, out.path() / "back.xml"), 0);
    // Compared inside EXPECT_TRUE so that a difference does not print two whole saves.
    EXPECT_TRUE(ReadAll(out.path() / "back.xml") == ReadAll(kPhoneSave)) << "the exported file differs";

    // Without a slot the next empty one is taken; a used one needs --force.
    ASSERT_EQ(SaveTransfer::ImportSave(kPhoneSave, std::nullopt, false), 0);
    EXPECT_TRUE(SaveGameManager::DoesFileExist("savegame2.xml"));
    // The same import gives 1 without force and 0 with it, and the forced one leaves the replaced
    // save behind as a .bak file.
    EXPECT_EQ(SaveTransfer::ImportSave(kPhoneSave, 1, false), 1);
    EXPECT_TRUE(Logged("slot 1 already holds a save; add --force"));
    EXPECT_EQ(SaveTransfer::ImportSave(kPhoneSave, 1, true), 0);
    EXPECT_TRUE(fs::exists(dataDir() / "savegame1.xml.bak"));
}

TEST_F(SaveTransferTest, WhatIsNotASaveOrNoSlotIsRefusedClearly) {
    stallora_test::TempDir dir;
    // Well-formed XML that even holds an m_xp element, so the refusal has to come from the name of
    // the root element.
    std::ofstream(dir.path() / "notes.xml") << "<notes><m_xp>5</m_xp></notes>";
    EXPECT_EQ(SaveTransfer::ImportSave(dir.path() / "notes.xml", std::nullopt, false), 1);
    EXPECT_TRUE(Logged("notes.xml is not a save game: the root element is <notes>"));
    EXPECT_EQ(SaveTransfer::ImportSave(kPhoneSave, 9, false), 1);
    EXPECT_TRUE(Logged("there is no slot 9; slots are 1, 2 and 3"));
    EXPECT_EQ(SaveTransfer::ExportSave(2, dir.path() / "x.xml"), 1);
    EXPECT_TRUE(Logged("export-save: slot 2 is empty"));
    // A refused export must not leave an empty file at the target path.
    EXPECT_FALSE(fs::exists(dir.path() / "x.xml"));
}

// Input that is not a file of a save's size, or holds more than any save could, is refused with
// the reason and the slot stays as it was.
TEST_F(SaveTransferTest, ImportReadsWithLimits) {
    ASSERT_EQ(SaveTransfer::ImportSave(kPhoneSave, 1, false), 0);
    const std::string slot = ReadAll(dataDir() / "savegame1.xml");
    stallora_test::TempDir dir;
    // Opening a pipe for reading normally waits for a writer, and /dev/zero never ends. Both have
    // to be refused before any ordinary read, or the test would hang.
    const fs::path fifo = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The filler alone is as long as the limit, so the tags in front of it push the file just
    // over.
    std::ofstream(dir.path() / "huge.xml") << "<SaveData><name>" << std::string(SaveData::kMaxFileBytes, 'x');
    std::string herd = "<SaveData><horses>";
    // 100000 entries of 9 characters make about 900000 bytes, far below the 16777216 allowed. The
    // file passes the size limit and is stopped by the limit of 64 entries.
    for (int i = 0; i < 100000; ++i) herd += "<Horse />";
    std::ofstream(dir.path() / "herd.xml") << herd << "</horses></SaveData>";
    struct Case {
        fs::path file;
        const char* reason;
    } cases[] = {{"/dev/zero", "not a regular file"},
                 {fifo, "not a regular file"},
                 {dir.path() / "huge.xml", "larger than 16777216 bytes"},
                 {dir.path() / "herd.xml", "<horses> has more than 64 entries"}};
    for (const Case& c : cases) {
        ClearLog();
        // Forced, so that the full slot cannot be the reason for the refusal.
        EXPECT_EQ(SaveTransfer::ImportSave(c.file, 1, true), 1) << c.file;
        EXPECT_TRUE(Logged("is not a save game: .*" + std::string(c.reason))) << c.file;
        EXPECT_EQ(ReadAll(dataDir() / "savegame1.xml"), slot) << c.file;
    }
}

// The user's path is followed as given: a link leads to its target, a pipe is written as a
// stream, a missing folder is refused instead of made.
TEST_F(SaveTransferTest, ExportFollowsThePathAsGiven) {
    ASSERT_EQ(SaveTransfer::ImportSave(kPhoneSave, 1, false), 0);
    const std::string expected = ReadAll(kPhoneSave);
    stallora_test::TempDir dir;
    fs::create_directory(dir.path() / "real");
    // The target does not exist yet, so the export has to create it through the link.
    fs::create_symlink(dir.path() / "real" / "target.xml", dir.path() / "link.xml");
    ASSERT_EQ(SaveTransfer::ExportSave(1, dir.path() / "link.xml"), 0);
    // Writing a temporary file and renaming it over the path would replace the link by a plain
    // file; this check would notice.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.xml"));
    EXPECT_TRUE(ReadAll(dir.path() / "real" / "target.xml") == expected);

    const fs::path fifo = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Needs its own thread because opening a pipe for writing waits until someone opens it for
    // reading. The reader ends when the export closes its side, and its text may be looked at only
    // after the join.
    std::thread reader([&] {
        // A stream, since the data-folder reader refuses pipes.
        std::ifstream in(fifo, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), {});
    });
    EXPECT_EQ(SaveTransfer::ExportSave(1, fifo), 0);
    reader.join();
    EXPECT_TRUE(received == expected);
    EXPECT_TRUE(fs::is_fifo(fifo));

    EXPECT_EQ(SaveTransfer::ExportSave(1, dir.path() / "missing" / "out.xml"), 1);
    EXPECT_TRUE(Logged("export-save: the folder .*missing does not exist"));
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

// While a game holds the data folder an import is refused; nothing is written.
TEST_F(SaveTransferTest, ImportIsRefusedWhileTheGameRuns) {
    int fd = ::open((dataDir() / "stallora.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // An flock belongs to the opened file and not to the process, so this descriptor can play the
    // running game from inside the test. LOCK_NB makes a taken lock fail at once instead of
    // waiting.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    engine::Storage::UnlockDataDir();
    EXPECT_EQ(SaveTransfer::ImportSave(kPhoneSave, 1, true), 1);
    EXPECT_TRUE(Logged("import-save: another Stallora program is using the data folder .*; close the game first"));
    EXPECT_FALSE(fs::exists(dataDir() / "savegame1.xml"));
    ::close(fd);
    // Closing the descriptor gave up the lock. The same call now succeeds, which shows that the
    // lock was the only thing in its way.
    EXPECT_EQ(SaveTransfer::ImportSave(kPhoneSave, 1, true), 0);
}

// The commands of the program itself, on a fresh data folder.
TEST(SaveTransferCommands, ImportAndExportFromTheCommandLine) {
    stallora_test::TempDir data, out;
    // Gives the program's exit code, or -1 when it did not exit normally, so a crash is not
    // mistaken for a refusal with code 1.
    auto run = [&](const std::string& args) {
        std::string cmd = std::string(STALLORA_BINARY) + " --log-level off --data-dir '" +
                          data.path().string() + "' " + args + " 2>/dev/null";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("import-save '" + kPhoneSave.string() + "' --slot 2"), 0);
    // Each run is a new process, so this refusal shows that the first import really reached the
    // disk.
    EXPECT_EQ(run("import-save '" + kPhoneSave.string() + "' --slot 2"), 1);
    EXPECT_EQ(run("export-save --slot 2 '" + (out.path() / "mine.xml").string() + "'"), 0);
    EXPECT_TRUE(ReadAll(out.path() / "mine.xml") == ReadAll(kPhoneSave));
    // A slot that is not there is named with the slots that are.
    for (const char* args : {"import-save '" STALLORA_TEST_DATA_DIR "/saves/phone_full.xml' --slot 0",
                             "export-save --slot -1 x.xml"}) {
        const fs::path errFile = out.path() / "slot.txt";
        // Unlike in run, the log level is left alone and the error output goes to a file, because
        // the message itself is checked.
        std::string cmd = std::string(STALLORA_BINARY) + " --data-dir '" + data.path().string() + "' " + args +
                          " >/dev/null 2>'" + errFile.string() + "'";
        int status = std::system(cmd.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << args;
        const std::string err = ReadAll(errFile);
        EXPECT_NE(err.find("slots are 1, 2 and 3"), std::string::npos) << args << ": " << err;
        EXPECT_EQ(err.find("308"), std::string::npos) << err;
    }
    // Bad command lines exit 2, naming the option.
    auto runErr = [&](const std::string& args, std::string& err) {
        // Each call overwrites this file, so the text is copied into err before the next case
        // runs.
        const fs::path errFile = out.path() / "err.txt";
        std::string cmd = std::string(STALLORA_BINARY) + " --data-dir '" + data.path().string() + "' " + args +
                          " >/dev/null 2>'" + errFile.string() + "'";
        int status = std::system(cmd.c_str());
        err = ReadAll(errFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    struct Case {
        const char* args;
        const char* named;
    } cases[] = {{"export-save 'x.xml'", "--slot"}, // required
                 {"--frames lots", "--frames"},     // not a number
                 {"--frames -3", "--frames"},       // out of range
                 {"--no-such-option", "--no-such-option"}};
    for (const Case& c : cases) {
        std::string err;
        // Code 2 keeps a mistyped command line apart from a transfer that was understood but
        // refused, which gives 1.
        EXPECT_EQ(runErr(c.args, err), 2) << c.args;
        EXPECT_NE(err.find(c.named), std::string::npos) << c.args << ": " << err;
    }
}

} // namespace
