// The start of the game played with the keyboard only and with a game controller only, through
// the real program drawn offscreen: every step's log line, the settings they changed, the farm
// the delete question kept, and the focus ring on the screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "engine/render/texture.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a script of tests/e2e in a fresh folder at a window size; the log comes back in `log`.
int RunScript(const stallora_test::TempDir& dir, const std::string& script, const std::string& size,
              std::string& log) {
    const fs::path file = fs::path(STALLORA_TEST_DATA_DIR).parent_path() / "e2e" / script;
    std::string cmd = "cd '" + dir.path().string() +
                      "' && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 " +
                      std::string(STALLORA_BINARY) + " --data-dir data --window-size " + size + " --script '" +
                      file.string() + "' 2>log.txt";
    int status = std::system(cmd.c_str());
    log = ReadAll(dir.path() / "log.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Pixels of the focus ring's dark band in a rectangle (top-left origin): far darker than the
// grass, the buttons and the cream panels.
int RingPixels(const engine::Texture& t, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            engine::Color c = t.GetPixel(x, y);
            if (0.3f * c.r + 0.59f * c.g + 0.11f * c.b < 0.45f && c.g < 0.5f) ++n;
        }
    return n;
}

void Keep(const stallora_test::TempDir& dir, std::initializer_list<const char*> names) {
    const fs::path keep = fs::current_path() / "screenshots";
    fs::create_directories(keep);
    for (const char* name : names)
        fs::copy_file(dir.path() / name, keep / name, fs::copy_options::overwrite_existing);
}

TEST(NavigationPaths, KeyboardOnly) {
    stallora_test::TempDir dir;
    std::string log;
    ASSERT_EQ(RunScript(dir, "keyboard_path.txt", "1280x720", log), 0) << log;
    EXPECT_NE(log.find("quit app by back button"), std::string::npos) << "Yes on the quit question left";
    const std::string prefs = ReadAll(dir.path() / "data" / "prefs.json");
    EXPECT_TRUE(std::regex_search(prefs, std::regex("\"VolumeMaster\": 0\\.(8|79)"))) << prefs;
    EXPECT_NE(prefs.find("\"TextSize\": 1"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("\"ReducedMotion\": 1"), std::string::npos) << prefs;
    EXPECT_TRUE(fs::exists(dir.path() / "data" / "savegame1.xml")) << "the safe answer kept the farm";
    Keep(dir, {"kb_menu.png", "kb_slots.png", "kb_delete_question.png", "kb_settings.png",
               "kb_settings_changed.png", "kb_quit_question.png"});

    // The script followed the focus by its log lines; the picture shows it: on the quit question
    // the ring is around No (right half of the answers), not around Yes.
    auto quit = engine::Texture::LoadFile(dir.path() / "kb_quit_question.png");
    ASSERT_TRUE(quit);
    EXPECT_GT(RingPixels(*quit, 650, 418, 890, 432), 500);
    EXPECT_LT(RingPixels(*quit, 390, 418, 630, 432), 20);
}

TEST(NavigationPaths, ControllerOnly) {
    stallora_test::TempDir dir;
    std::string log;
    ASSERT_EQ(RunScript(dir, "controller_path.txt", "800x600", log), 0) << log;
    EXPECT_NE(log.find("quit app by back button"), std::string::npos) << "Yes on the quit question left";
    const std::string prefs = ReadAll(dir.path() / "data" / "prefs.json");
    EXPECT_TRUE(std::regex_search(prefs, std::regex("\"VolumeEffects\": 0\\.(7|69)"))) << prefs;
    EXPECT_EQ(prefs.find("VolumeMaster"), std::string::npos) << "Right at the end changed nothing: " << prefs;
    EXPECT_TRUE(fs::exists(dir.path() / "data" / "savegame1.xml"));
    Keep(dir, {"pad_delete_question.png", "pad_settings.png"});
}

} // namespace
