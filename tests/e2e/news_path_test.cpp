// The news and the cross promotion end to end: the sample server of tools/ on a free loopback
// port, the real program drawn offscreen against it, the log lines of both gates and the links,
// and screenshots of the list, the gate and the panel.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "engine/render/texture.h"
#include "support/test_world.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sample server as a child process, ended with the test.
class SampleServer {
public:
    explicit SampleServer(const fs::path& dir) {
        portFile = dir / "port.txt";
        settings = dir / "settings.jsonc";
        std::string p = portFile.string(), s = settings.string();
        const char* argv[] = {STALLORA_NEWS_SERVER, "--port", "0", "--port-file", p.c_str(), "--settings", s.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string log = (dir / "server.log").string();
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid, STALLORA_NEWS_SERVER, &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; i < 500 && pid > 0 && !fs::exists(settings); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~SampleServer() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    bool ready() const { return pid > 0 && fs::exists(settings); }
    pid_t pid = -1;
    fs::path portFile, settings;
};

bool Cream(engine::Color c) {
    return c.r > 0.9f && c.g > 0.85f && c.b > 0.75f && c.b < 0.95f;
}
bool Green(engine::Color c) {
    return c.g > c.r + 0.15f && c.g > c.b + 0.15f;
}
template <class Pred> int Count(const engine::Texture& t, int x0, int y0, int x1, int y1, Pred pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += pred(t.GetPixel(x, y)) ? 1 : 0;
    return n;
}

TEST(NewsPath, TheServersNewsAndBannersOpenOnlyThroughTheGate) {
    stallora_test::TempDir dir;
    SampleServer server(dir.path());
    ASSERT_TRUE(server.ready()) << ReadAll(dir.path() / "server.log");
    const fs::path e2e = fs::path(STALLORA_TEST_DATA_DIR).parent_path() / "e2e";
    auto run = [&](const std::string& options, const char* script, const char* data, const char* logFile) {
        std::string cmd = "cd '" + dir.path().string() + "' && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 " +
                          std::string(STALLORA_BINARY) + " " + options + " --data-dir " + data + " --app-settings '" +
                          server.settings.string() + "' --script '" + (e2e / script).string() + "' 2>" + logFile;
        return std::system(cmd.c_str());
    };
    // The whole path headless (the holds take their five seconds each), then the pictures.
    int status = run("--headless", "news_path.txt", "data", "log.txt");
    const std::string log = ReadAll(dir.path() / "log.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    status = run("", "news_screens.txt", "data2", "screens.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(dir.path() / "screens.txt");
    EXPECT_NE(log.find("scripted run: the address is not handed to the desktop"), std::string::npos);
    EXPECT_NE(log.find("CrossPromo: DownloadBanner"), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    // What the game downloaded lies in its cache folders.
    EXPECT_TRUE(fs::exists(dir.path() / "data" / "cache" / "news" / "apps_sheet_en.png"));
    EXPECT_TRUE(fs::exists(dir.path() / "data" / "cache" / "crosspromo" / "3_ponyclub_en.jpg"));

    const fs::path keep = fs::current_path() / "screenshots";
    fs::create_directories(keep);
    for (const char* name : {"news_menu.png", "news_list.png", "news_gate.png", "crosspromo_panel.png", "crosspromo_gate.png"})
        fs::copy_file(dir.path() / name, keep / name, fs::copy_options::overwrite_existing);
    auto gate = engine::Texture::LoadFile(dir.path() / "news_gate.png");
    ASSERT_TRUE(gate);
    // The gate's cream box in the middle and its green hold button.
    EXPECT_GT(Count(*gate, 400, 200, 880, 400, Cream), 40000);
    EXPECT_GT(Count(*gate, 460, 470, 820, 550, Green), 15000);
    auto panel = engine::Texture::LoadFile(dir.path() / "crosspromo_panel.png");
    ASSERT_TRUE(panel);
    // The panel fits the window (it shrinks a little at 720 lines), so its cream bottom edge is thinner.
    EXPECT_GT(Count(*panel, 200, 600, 1080, 680, Cream), 20000);
}

// The built-in news with the keyboard only and with the controller only: the start button, a
// banner and its gate held with Enter or A open the link (headless, no server).
TEST(NewsPath, TheNewsAndAGatedLinkOpenWithTheKeyboardOrTheControllerOnly) {
    for (const char* script : {"news_keys.txt", "news_pad.txt"}) {
        SCOPED_TRACE(script);
        stallora_test::TempDir dir;
        const fs::path e2e = fs::path(STALLORA_TEST_DATA_DIR).parent_path() / "e2e";
        std::string cmd = "cd '" + dir.path().string() + "' && ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 " +
                          std::string(STALLORA_BINARY) + " --headless --data-dir data --script '" + (e2e / script).string() +
                          "' 2>log.txt";
        int status = std::system(cmd.c_str());
        const std::string log = ReadAll(dir.path() / "log.txt");
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
        EXPECT_NE(log.find("opening https://stallora.example/news/"), std::string::npos);
        EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    }
}

} // namespace
