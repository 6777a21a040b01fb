#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "engine/render/texture.h"

namespace stallora_test {

// The whole text of a file ("" when it cannot be read).
inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pixels in a rectangle (top-left origin) that pass a test.
template <class Pred> int CountPixels(const engine::Texture& t, int x0, int y0, int x1, int y1, Pred pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pred(t.GetPixel(x, y))) ++n;
    return n;
}

struct ScriptRun {
    int status = -1; // as std::system returns it
    std::string log;
    bool ok() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Plays tests/e2e/<script> with the real program in `dir` (data folder "data"), drawn offscreen
// without sound; the GL driver keeps memory until exit, so leaks are not checked. `headless` runs
// it without drawing, for scripts that look at no pictures. `args` go on the command line as they are.
inline ScriptRun RunE2EScript(const std::filesystem::path& dir, const std::string& script, bool headless = false,
                              const std::string& args = {}) {
    const std::filesystem::path file = std::filesystem::path(STALLORA_TEST_DATA_DIR).parent_path() / "e2e" / script;
    std::string cmd = "cd '" + dir.string() +
                      "' && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 " +
                      std::string(STALLORA_BINARY) + (headless ? " --headless" : "") + (args.empty() ? "" : " " + args) +
                      " --data-dir data --script '" +
                      file.string() + "' 2>log.txt";
    ScriptRun run;
    run.status = std::system(cmd.c_str());
    run.log = ReadAll(dir / "log.txt");
    return run;
}

// Copies screenshots a run took in `dir` to ./screenshots of the test's working folder, where
// they are kept to be looked at.
inline void KeepScreenshots(const std::filesystem::path& dir, std::initializer_list<const char*> names) {
    const std::filesystem::path keep = std::filesystem::current_path() / "screenshots";
    std::filesystem::create_directories(keep);
    for (const char* name : names)
        std::filesystem::copy_file(dir / name, keep / name, std::filesystem::copy_options::overwrite_existing);
}

} // namespace stallora_test
