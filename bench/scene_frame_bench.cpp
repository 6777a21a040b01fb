// Frame time of the game's own scenes, headless (null renderer and audio): the main menu as the
// player first sees it, and the framework test scene. 3,000 frames of 1/60 s each.
// Run: build/bench/scene_frame_bench
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/runtime/runtime.h"

using namespace engine;

namespace {

constexpr int kFrames = 3000;

void SceneFrames(benchmark::State& state, const char* scene, int settleFrames) {
    Log::SetLevel(LogLevel::Error);
    auto dir = std::filesystem::temp_directory_path() / "stallora-scene-bench";
    std::filesystem::remove_all(dir);
    RuntimeOptions o;
    o.contentDir = STALLORA_CONTENT_DIR;
    o.dataDir = dir;
    o.headless = true;
    {
        Runtime runtime(o);
        if (!runtime.Start(scene)) {
            state.SkipWithError("scene does not load");
            return;
        }
        // Until the scene has settled (the main scene opens the menu scene and its popup).
        for (int i = 0; i < settleFrames; ++i)
            runtime.Step(1.0f / 60);
        for (auto _ : state)
            runtime.Step(1.0f / 60);
        state.counters["objects"] = static_cast<double>(runtime.world().objects().size());
    }
    std::filesystem::remove_all(dir);
    Log::SetLevel(LogLevel::Info);
}

void BM_MainMenuFrame(benchmark::State& state) {
    SceneFrames(state, "_main", 120);
}
void BM_FrameworkTestFrame(benchmark::State& state) {
    SceneFrames(state, "framework_test", 60);
}
BENCHMARK(BM_MainMenuFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameworkTestFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

} // namespace
