// The stallora program itself, run headless as a player's machine would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/runtime/script_driver.h"
#include "support/test_world.h"

namespace {

int RunStallora(const std::string& args, const std::filesystem::path& dataDir) {
    std::string cmd = std::string(STALLORA_BINARY) + " --headless --log-level warning --data-dir '" +
                      dataDir.string() + "' " + args + " 2>/dev/null";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(App, FramesAndScriptsExitCodes) {
    stallora_test::TempDir dir;
    EXPECT_EQ(RunStallora("--scene sample --frames 120", dir.path()), 0);

    auto script = dir.path() / "s.txt";
    std::ofstream(script) << "# a comment\nwait frames 3\nkey Escape\ntap 10 10\nexpect no-such-line\n";
    EXPECT_EQ(RunStallora("--scene sample --script '" + script.string() + "'", dir.path()), 1);
    std::ofstream(script) << "wait seconds 0.5\nswipe left\nquit\n";
    EXPECT_EQ(RunStallora("--scene sample --script '" + script.string() + "'", dir.path()), 0);
    std::ofstream(script) << "wait seconds 0.5\nquit\nexpect never-reached\n";
    EXPECT_EQ(RunStallora("--scene sample --script '" + script.string() + "'", dir.path()), 1);
    EXPECT_NE(RunStallora("--scene no_such_scene --frames 1", dir.path()), 0);
}

// The run's seed is logged, and --seed or the script command "seed" fixes it.
TEST(App, TheRandomSeedIsLoggedAndCanBeFixed) {
    stallora_test::TempDir dir;
    auto log = dir.path() / "log.txt";
    auto run = [&](const std::string& args) {
        std::string cmd = std::string(STALLORA_BINARY) + " --headless --data-dir '" + dir.path().string() +
                          "' " + args + " 2>'" + log.string() + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << args;
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_NE(run("--scene sample --frames 2 --seed 1234").find("random seed: 1234"), std::string::npos);
    EXPECT_NE(run("--scene sample --frames 2").find("random seed: "), std::string::npos);
    auto script = dir.path() / "s.txt";
    std::ofstream(script) << "seed 77\nwait frames 2\n";
    EXPECT_NE(run("--scene sample --script '" + script.string() + "'").find("random seed: 77"),
              std::string::npos);
}

// --quality holds for a scene started on its own too (the first scene, which otherwise applies it,
// is skipped then).
TEST(App, QualityFromTheCommandLineHoldsForASceneStartedOnItsOwn) {
    stallora_test::TempDir dir;
    auto log = dir.path() / "log.txt";
    // After some frames of the scene the script asks for medium again: a level that still holds
    // logs nothing, one that was changed or reset on the way logs its line a second time.
    auto script = dir.path() / "s.txt";
    std::ofstream(script) << "wait frames 30\nquality medium\n";
    std::string cmd = std::string(STALLORA_BINARY) + " --headless --data-dir '" + dir.path().string() +
                      "' --scene sample --script '" + script.string() + "' --quality medium 2>'" +
                      log.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(log);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    int levelLines = 0;
    for (size_t at = text.find("quality level \""); at != std::string::npos;
         at = text.find("quality level \"", at + 1))
        ++levelLines;
    EXPECT_NE(text.find("quality level \"medium\""), std::string::npos) << text;
    EXPECT_EQ(levelLines, 1) << text;
}

// The game leaves at its n-th frame, as its quit button makes it.
class QuitsAtFrame : public engine::Component {
public:
    int frame = 0;
    void Update() override {
        if (--frame == 0) engine::Device::Quit();
    }
};
STALLORA_REFLECT(QuitsAtFrame) {}

// A quit skips the rest of the script, so one before the last line fails the run and names the
// first line left out; a script that means its session to end in a quit says so with "quit" last.
class ScriptQuit : public stallora_test::TestWorld {};

TEST_F(ScriptQuit, OnlyTheLastLineMayQuit) {
    struct Case {
        const char* script;
        int gameQuitsAtFrame; // 0: the game does not quit
        const char* failure;  // "" when the run passes
    };
    const Case cases[] = {
        {"wait frames 2\nquit\n# the end\n\n", 0, ""},
        {"wait frames 2\nquit\nexpect never-reached\n", 0,
         "q.txt:3: expect never-reached -- not run: the script quit"},
        {"quit\nquit\n", 0, "q.txt:2: quit -- not run: the script quit"},
        {"quit now\n", 0, "q.txt:1: quit now -- usage: quit"},
        {"wait frames 5\n# said:\nquit\n", 3, ""},
        {"wait frames 5\nwait frames 1\nquit\n", 3, "q.txt:2: wait frames 1 -- not run: the game quit"},
        {"wait frames 5\nquit\nwait frames 1\n", 3, "q.txt:3: wait frames 1 -- not run: the script quit"},
        {"wait frames 5\n", 3, "q.txt:1: wait frames 5 -- the game quit during this line"},
        {"expect never-written within 1\nquit\n", 3,
         "q.txt:1: expect never-written within 1 -- no log line matched 'never-written' (the game quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Restart(); // the game's quit outlives nothing but its world
        if (c.gameQuitsAtFrame)
            engine::GameObject::Create("quitter")->AddComponent<QuitsAtFrame>()->frame = c.gameQuitsAtFrame;
        const bool passed = driver().Run(c.script, "q.txt");
        EXPECT_EQ(passed, *c.failure == 0) << driver().failure();
        EXPECT_EQ(driver().failure().substr(0, std::strlen(c.failure)), c.failure);
    }
}

// Numbers a script hands the engine are checked: huge waits (undefined float-to-int conversions
// before), non-finite gestures (a NaN pinch broke the camera for the session) and patterns that
// would overflow a recursive matcher are refused, naming the line.
class ScriptLimits : public stallora_test::TestWorld {};

TEST_F(ScriptLimits, OutOfRangeAndNonFiniteValuesAreRefused) {
    LoadScene("framework_test");
    const char* refused[] = {"wait frames 1e12",     "wait seconds 1e30",  "wait frames -1",
                             "pinch nan",            "pinch inf",          "tap nan 10",
                             "drag 0 0 10 10 1e12",  "swipe left nan 3",   "expect x within 1e30"};
    for (const char* line : refused) {
        engine::ScriptDriver d(runtime());
        EXPECT_FALSE(d.Run(line, "limits.txt")) << line;
        EXPECT_NE(d.failure().find("limits.txt:1"), std::string::npos) << d.failure();
    }
    EXPECT_TRUE(driver().Run("wait frames 2\npinch 1\nwait seconds 0.1\n"));

    // The input layer itself drops what is not a finite number.
    engine::Input::FeedScroll(std::nanf(""));
    engine::Input::FeedMouseMove({INFINITY, 3});
    Frames(2);
    EXPECT_TRUE(Logged("input: ignored a scroll amount that is not a finite number"));
    for (engine::Camera* c : engine::Camera::allCameras()) {
        const auto p = c->gameObject()->transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}

TEST_F(ScriptLimits, ExpectPatternsCannotOverflowTheStack) {
    engine::ScriptDriver d(runtime());
    engine::Log::Info(std::string(200000, 'a') + "b"); // a long line for a backtracking pattern
    engine::Log::Info("ran 12 frames");
    std::string nested(5000, '(');
    nested += "a" + std::string(5000, ')');
    EXPECT_FALSE(d.Run("expect " + nested, "deep.txt"));
    EXPECT_NE(d.failure().find("longer than 1000 characters"), std::string::npos) << d.failure();
    std::string within(400, '(');
    within += "a" + std::string(400, ')');
    EXPECT_FALSE(d.Run("expect " + within, "deep.txt")); // nesting past the compiler's limit
    EXPECT_NE(d.failure().find("bad regular expression"), std::string::npos) << d.failure();
    EXPECT_TRUE(d.Run("expect ^(a|aa)*b$")); // matches without recursion over the 200,000 characters
    EXPECT_TRUE(d.Run("expect ^ran \\d+ frames$")); // ordinary patterns keep working
}

// A scripted run nobody watches draws only the frames its screenshots take, whatever command
// comes before them (one that runs no frames, an expectation met at once); every frame still runs.
TEST_F(ScriptLimits, OnlyTheFramesAScreenshotTakesAreDrawn) {
    LoadScene("framework_test");
    std::string drawn; // one letter a frame: D drawn, - not
    int shots = 0;
    runtime().SetDrawSwitch([&](bool draw) { drawn += draw ? 'D' : '-'; }, false);
    runtime().SetScreenshotter([&](const std::string&) {
        ++shots;
        return !drawn.empty() && drawn.back() == 'D';
    });
    const struct {
        const char* script;
        const char* frames;
    } cases[] = {
        {"wait frames 3\nscreenshot a.png\nwait frames 2\n", "--D--"},
        {"tap 10 10\nseed 4\nclock forward 5\n# a comment\nscreenshot a.png\nscreenshot b.png\n", "-D"},
        {"key Escape\ndrag 0 0 10 10 3\nscreenshot a.png\n", "------D"},
        {"wait frames 2\nseed 9\nexpect random seed: 9\nscreenshot a.png\n", "-D"},
        {"wait frames 2\nexpect never within 0.05\n", nullptr}, // fails, draws nothing
        {"wait frames 2\nwait frames 0\nscreenshot a.png\n", "-D"},
    };
    for (const auto& c : cases) {
        drawn.clear();
        engine::ScriptDriver d(runtime());
        d.SetDrawEveryFrame(false);
        EXPECT_EQ(d.Run(c.script), c.frames != nullptr) << c.script << d.failure();
        if (c.frames) EXPECT_EQ(drawn, c.frames) << c.script;
        else EXPECT_EQ(drawn.find('D'), std::string::npos) << c.script;
    }
    EXPECT_EQ(shots, 6);
    // Someone watching sees every frame.
    drawn.clear();
    driver().Run("wait frames 3\ntap 5 5\n");
    EXPECT_EQ(drawn, "DDDDD");
    runtime().SetDrawSwitch(nullptr, false);
    runtime().SetScreenshotter(nullptr);
}

} // namespace
