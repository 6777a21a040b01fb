#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/script_driver.h"

namespace stallora_test {

// A headless engine on the real content, with a fresh temporary data folder and the clock fixed
// at 2026-06-15 12:00 local time. Log lines are captured for assertions. The data folder lies in a
// temporary folder of the test's own, so what a test keeps outside the data folder goes with it.
class TestWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::World& world() { return m_runtime->world(); }
    engine::Runtime& runtime() { return *m_runtime; }
    engine::ScriptDriver& driver() { return *m_driver; }
    const std::filesystem::path& dataDir() const { return m_dataDir; }
    // The folder that holds the data folder, for files that belong beside the game's (settings).
    const std::filesystem::path& scratchDir() const { return m_scratchDir; }

    // Loads a scene at once; fails the test when it cannot be loaded.
    void LoadScene(const std::string& name);
    // The main scene and a new game in a slot file, as the slot screen starts one (the farm loads
    // in the next frame); `locale` sets the language first ("" leaves it).
    void StartNewGame(const std::string& locale = "", const std::string& fileName = "savegame1.xml");
    // Advance time in frames of 1/60 s.
    void Frames(int n = 1) { m_driver->Frames(n); }
    void Seconds(float s) { m_driver->Seconds(s); }
    void Tap(float x, float y) { m_driver->Tap(x, y); }
    bool TapObject(const std::string& name) { return m_driver->TapObject(name); }
    void Drag(float x1, float y1, float x2, float y2, int frames = 10) { m_driver->Drag(x1, y1, x2, y2, frames); }
    void Swipe(float x, float y, int direction) { m_driver->Swipe(x, y, direction); }
    void Key(const std::string& name, int frames = 1) { m_driver->Key(name, frames); }

    // Every log line since SetUp (or the last ClearLog).
    const std::vector<std::string>& logLines() const { return m_log; }
    // Whether a captured line matches the regular expression.
    bool Logged(const std::string& pattern) const;
    // Error-level lines only.
    const std::vector<std::string>& errorLines() const { return m_errors; }
    void ClearLog() {
        m_log.clear();
        m_errors.clear();
    }

    // Ends the runtime (the world's teardown runs) and starts a fresh one on the same data
    // folder: what a player sees when the game is closed and opened again.
    void Restart();

private:
    void StartRuntime();

    std::filesystem::path m_scratchDir, m_dataDir;
    std::unique_ptr<engine::Runtime> m_runtime;
    std::unique_ptr<engine::ScriptDriver> m_driver;
    std::vector<std::string> m_log;
    std::vector<std::string> m_errors;
    int m_listener = 0;
};

// A fresh empty temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Fills `mirror` with links to the shipped content, but for the file at `relative` (such as
// "scenes/_lvl_stable.json"), which is written there with `text`: damaged content without a copy.
void MirrorContent(const std::filesystem::path& mirror, const std::filesystem::path& relative,
                   const std::string& text);

// Runs the program with OpenGL on SDL's offscreen driver (EGL, no display needed), its data in
// `dir` and its log in dir/log.txt; the exit code. Leak checking is off for the child: the GL
// driver keeps allocations until exit.
int RunDrawn(const std::string& args, const std::filesystem::path& dir);
// The log of the last RunDrawn in `dir`.
std::string ReadLog(const std::filesystem::path& dir);

} // namespace stallora_test
