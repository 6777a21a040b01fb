// The stable with all thirteen horses in their boxes, reached as a player does (a new game, the
// farm's hints closed, the farm's Stable tapped): the scene load (the longest frame of the way in,
// which loads the scene and makes the boxes and horses) and the frame in the stable's overview,
// headless (engine CPU only) and drawn at the low level under software GL.
// Run: build/bench/stable_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/bench_scene.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/script_driver.h"

using namespace engine;

namespace {

// Quality for the frames measured: 0 low, 1 medium, 2 medium without multisampling, 3 medium
// without the fine detail (what makes medium's frame cost more than low's here).
void Stable(benchmark::State& state, bool drawn, int quality = 0) {
    bench::WithStartedGame(state, drawn, "stallora-stable-bench", [&](Runtime& runtime, RenderSystem& rs, ScriptDriver& driver) {
        if (!bench::ReachFarm(state, runtime, driver)) return;
        QualitySettings::SetQualityLevel(0);
        if (!driver.Run("tap StableClick\n", "into the stable")) {
            state.SkipWithError("the stable cannot be tapped");
            return;
        }
        // The camera flies in, the screen fades, then one frame loads the stable.
        double longest = 0;
        for (int i = 0; i < 600 && runtime.world().activeScene() != "_lvl_stable"; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            runtime.Step(1.0f / 60);
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        if (runtime.world().activeScene() != "_lvl_stable" ||
            !driver.Run("wait seconds 1.5\ntap ContinueButton\nwait seconds 1\n", "the stable's first visit")) {
            state.SkipWithError("the stable was not reached");
            return;
        }
        if (quality > 0) QualitySettings::SetQualityLevel(1);
        if (quality == 2) QualitySettings::Customise(1, [](QualityLevel& q) { q.antiAliasing = 0; });
        if (quality == 3) QualitySettings::Customise(1, [](QualityLevel& q) { q.detail = false; });
        for (int i = 0; i < 5; ++i)
            runtime.Step(1.0f / 60);
        bench::MeasureFrames(state, runtime, rs);
        QualitySettings::Reset();
        state.counters["scene_load_ms"] = longest * 1000;
    });
}

void BM_StableFrame_Headless(benchmark::State& state) {
    Stable(state, false);
}
void BM_StableFrame_SoftwareGlLow(benchmark::State& state) {
    Stable(state, true);
}
BENCHMARK(BM_StableFrame_Headless)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableFrame_SoftwareGlLow)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_StableFrame_SoftwareGl(benchmark::State& state) {
    Stable(state, true, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_StableFrame_SoftwareGl)->DenseRange(1, 3)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
