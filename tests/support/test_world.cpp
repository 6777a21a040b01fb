/*
 * Gives each test an engine run of its own, and helpers for running the real program. SetUp makes
 * the folders, listens to the log and starts the runtime with its script driver; Restart replaces
 * just those two, and TearDown takes everything down. Apart from the fixture, MirrorContent builds
 * a content folder with one file changed, and RunDrawn leaves a log that ReadLog returns.
 */
#include "support/test_world.h"

#include <cstdlib>
#include <fstream>
#include <regex>

#include "engine/core/random.h"
#include "engine/platform/clock.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "game/core/game.h"
#include "game/core/save_game_helper.h"
#include "game/save/save_game_slot.h"

namespace stallora_test {

namespace {
std::filesystem::path MakeTempDir() {
    // mkdtemp replaces the six X in place, hence the writable string, and creates the folder under
    // a name not yet taken, so tests running side by side don't meet.
    std::string pattern = (std::filesystem::temp_directory_path() / "stallora-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}
} // namespace

TempDir::TempDir() : m_path(MakeTempDir()) {}

void MirrorContent(const std::filesystem::path& mirror, const std::filesystem::path& relative,
                   const std::string& text) {
    namespace fs = std::filesystem;
    // Folder by folder along the path: a link for everything beside it, a real folder on it.
    fs::path from = STALLORA_CONTENT_DIR, to = mirror;
    // For "scenes/_lvl_stable.json" the first round links all of the content's top folder but
    // "scenes"; the second makes a real "scenes" and links its entries except the file. A link
    // that already exists throws, so `mirror` must start out empty.
    for (auto part = relative.begin(); part != relative.end(); ++part) {
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(from))
            if (entry.path().filename() != *part) fs::create_symlink(entry.path(), to / entry.path().filename());
        from /= *part;
        to /= *part;
    }
    // `to` now names the file itself, inside a real folder, so this write cannot pass through a
    // link into the shipped content.
    std::ofstream(to, std::ios::binary) << text;
}

int RunDrawn(const std::string& args, const std::filesystem::path& dir) {
    // `args` is left unquoted so that the shell splits it into several arguments. The redirection
    // starts log.txt afresh on each run.
    std::string cmd = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 " +
                      std::string(STALLORA_BINARY) + " --log-level warning --data-dir '" + dir.string() +
                      "' " + args + " 2>'" + (dir / "log.txt").string() + "'";
    // The status is packed: on Linux an exit code of 3 arrives as 768, and WEXITSTATUS gives back
    // 3. Anything but a normal exit becomes -1.
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadLog(const std::filesystem::path& dir) {
    std::ifstream in(dir / "log.txt");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
TempDir::~TempDir() {
    std::error_code ec;
    // The error code keeps a failed removal from throwing out of a destructor, which would end the
    // whole test program.
    std::filesystem::remove_all(m_path, ec);
}

void TestWorld::SetUp() {
    // Machine facts outlive a world on purpose (the window keeps its size); tests start alike.
    engine::Device::SetScreenSize(1280, 720);
    engine::Device::SetLocaleOverride("");
    m_scratchDir = MakeTempDir();
    m_dataDir = m_scratchDir / "data";
    std::filesystem::create_directory(m_dataDir);
    // Registered before the runtime starts, so that start-up lines are caught too. Error lines go
    // into both lists.
    m_listener = engine::Log::AddListener([this](engine::LogLevel level, std::string_view line) {
        m_log.emplace_back(line);
        if (level == engine::LogLevel::Error) m_errors.emplace_back(line);
    });
    StartRuntime();
}

// Shared by SetUp and Restart, so a restarted game is back at noon with the same random sequence,
// whatever time had passed before.
void TestWorld::StartRuntime() {
    engine::RuntimeOptions options;
    options.contentDir = STALLORA_CONTENT_DIR;
    options.dataDir = m_dataDir;
    options.headless = true;
    m_runtime = std::make_unique<engine::Runtime>(options);
    // After the world exists: its creation resets the clock of a previous run.
    engine::DateTime noon;
    noon.year = 2026;
    noon.month = 6;
    noon.day = 15;
    noon.hour = 12;
    engine::Clock::SetFixedLocal(noon);
    m_driver = std::make_unique<engine::ScriptDriver>(*m_runtime);
    // Tests play the same every time.
    engine::Random::Seed(20260615);
}

void TestWorld::TearDown() {
    // The driver was built on the runtime, so it goes first. The listener stays until the runtime
    // is gone and still catches what it logs while ending.
    m_driver.reset();
    m_runtime.reset();
    engine::Log::RemoveListener(m_listener);
    engine::Storage::SetDataDir({});
    std::error_code ec;
    std::filesystem::remove_all(m_scratchDir, ec);
}

// The old runtime is destroyed before the new one is built; assigning over it would have both
// alive for a while. Captured log lines are kept across the restart.
void TestWorld::Restart() {
    m_driver.reset();
    m_runtime.reset();
    StartRuntime();
}

// A failed ASSERT returns from this function alone, so a caller that must not go on has to check
// HasFatalFailure.
void TestWorld::LoadScene(const std::string& name) { ASSERT_TRUE(world().LoadSceneNow(name)) << name; }

// Matches anywhere in a line, so "slot" finds "slot 1 saved"; dots and brackets meant literally
// need escaping.
bool TestWorld::Logged(const std::string& pattern) const {
    std::regex re(pattern);
    for (auto& line : m_log)
        if (std::regex_search(line, re)) return true;
    return false;
}

void TestWorld::StartNewGame(const std::string& locale, const std::string& fileName) {
    if (!locale.empty()) engine::Device::SetLocaleOverride(locale);
    LoadScene("_main");
    Frames(2);
    SaveGameSlot slot;
    slot.fileName = fileName;
    slot.locaId = "SAVESLOT_1";
    SaveGameHelper::CreateNewSaveGame(slot);
    Game::StartPlaying();
    Game::OnNewGameStarted();
}

} // namespace stallora_test
