// The rating question and the desktop reminders through the real program: the question at the
// tenth start and never after "No, thanks", and reminders shown by a notification service on a
// private session bus while the game is minimised and withdrawn when the player comes back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/render/texture.h"
#include "support/session_bus.h"
#include "support/test_world.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

const fs::path kE2e = fs::path(STALLORA_TEST_DATA_DIR).parent_path() / "e2e";
const std::string kRateSettings = STALLORA_TEST_DATA_DIR "/rate_settings.jsonc";

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program in `dir` (data in dir/data, log in dir/log.txt) with these arguments and
// extra environment; `meanwhile` is called every few milliseconds until it exits. Its exit code.
int RunGame(const fs::path& dir, std::vector<std::string> args, std::vector<std::string> env = {},
        const std::function<void()>& meanwhile = {}) {
    args.insert(args.begin(), {STALLORA_BINARY, "--data-dir", (dir / "data").string()});
    env.insert(env.end(), {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0"});
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (dir / "log.txt").string();
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, STALLORA_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, meanwhile ? WNOHANG : 0);
        if (done == pid) break;
        if (done < 0) return -1;
        meanwhile();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One start that only reaches the main menu; true when it asked the question.
bool QuickStart(const fs::path& dir) {
    EXPECT_EQ(RunGame(dir, {"--headless", "--frames", "90", "--app-settings", kRateSettings}), 0) << ReadAll(dir / "log.txt");
    return ReadAll(dir / "log.txt").find("rate my app: show rating popup now!!!") != std::string::npos;
}

TEST(RatingPath, AskedAtTheTenthStartAndNeverAgainAfterNoThanks) {
    stallora_test::TempDir dir;
    // Eight starts behind the player (a start takes long under the sanitizers); the ninth is a
    // real one that does not ask.
    fs::create_directories(dir.path() / "data");
    std::ofstream(dir.path() / "data" / "prefs.json") << R"({"float": {}, "int": {"RateMyAppStarts": 8}, "string": {}})";
    EXPECT_FALSE(QuickStart(dir.path()));
    EXPECT_NE(ReadAll(dir.path() / "log.txt").find("rate my app: starts=9"), std::string::npos);

    const std::string script = (kE2e / "rating_path.txt").string();
    ASSERT_EQ(RunGame(dir.path(), {"--script", script, "--seed", "7", "--app-settings", kRateSettings}), 0)
        << ReadAll(dir.path() / "log.txt");
    const std::string log = ReadAll(dir.path() / "log.txt");
    EXPECT_NE(log.find("rate my app urL: https://store.stallora.example/app?id=stallora3d"), std::string::npos);
    EXPECT_EQ(log.find("opening https://"), std::string::npos) << "no thanks opens no store page";

    const fs::path keep = fs::current_path() / "screenshots";
    fs::create_directories(keep);
    fs::copy_file(dir.path() / "rating_question.png", keep / "rating_question.png",
                  fs::copy_options::overwrite_existing);
    auto shot = engine::Texture::LoadFile(dir.path() / "rating_question.png");
    ASSERT_TRUE(shot);
    // The cream panel in the middle and the green rate button on it (screen rows from the top).
    auto cream = shot->GetPixel(640, 250);
    EXPECT_TRUE(cream.r > 0.9f && cream.g > 0.85f && cream.b > 0.75f);
    auto green = shot->GetPixel(520, 430);
    EXPECT_TRUE(green.g > green.r + 0.15f && green.g > green.b + 0.15f);

    EXPECT_FALSE(QuickStart(dir.path())) << "after no thanks";
    EXPECT_NE(ReadAll(dir.path() / "data" / "prefs.json").find("\"RateMyAppStarts\": 1000"), std::string::npos);
}

TEST(NotificationPath, ShownOnTheDesktopWhileAwayAndWithdrawnOnReturn) {
    stallora_test::PrivateBus bus;
    ASSERT_FALSE(bus.address.empty()) << "dbus-daemon did not start";
    stallora_test::FakeService service(bus.address);
    ASSERT_TRUE(service.ok);
    stallora_test::TempDir dir;
    const std::string script = (kE2e / "notify_path.txt").string();
    const int code = RunGame(dir.path(), {"--headless", "--script", script, "--seed", "3"},
                         {"DBUS_SESSION_BUS_ADDRESS=" + bus.address}, [&] { service.Process(); });
    service.Process();
    ASSERT_EQ(code, 0) << ReadAll(dir.path() / "log.txt");

    // One reminder was due: the four-hour one with one of its texts and the game's icon; it is
    // closed on return, and nothing else was shown.
    ASSERT_EQ(service.calls.size(), 2u) << ::testing::PrintToString(service.calls);
    const std::string& shown = service.calls[0];
    EXPECT_EQ(shown.rfind("notify Stallora 3D /", 0), 0u) << shown;
    EXPECT_NE(shown.find("textures/ui/horseshoe.png Stallora 3D "), std::string::npos) << shown;
    const bool restedText = shown.find("ready for a ride") != std::string::npos ||
                            shown.find("quiet without you") != std::string::npos ||
                            shown.find("fresh hay") != std::string::npos;
    EXPECT_TRUE(restedText) << shown;
    EXPECT_EQ(service.calls[1], "close 41");
}

} // namespace
