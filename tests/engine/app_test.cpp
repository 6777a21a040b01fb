// The stallora program itself, run headless as a player's machine would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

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
    std::ofstream(script) << "wait seconds 0.5\nswipe left\nquit\nexpect never-reached\n";
    EXPECT_EQ(RunStallora("--scene sample --script '" + script.string() + "'", dir.path()), 0);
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

} // namespace
