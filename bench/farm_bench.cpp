// Frame time of the farm hub as the player sees it after starting a new game and closing its
// hints (look_bench measures it with the first hint still open): the overview with the HUD, at
// each quality level, 1280 x 720 under software GL (SDL's offscreen driver), split into engine
// CPU time and time in the graphics library. Also the headless frame.
// The window is the default 1280 x 720. Run: build/bench/farm_bench
#include <benchmark/benchmark.h>


#include "bench/bench_scene.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/script_driver.h"

using namespace engine;

namespace {

void Farm(benchmark::State& state, bool drawn) {
    bench::WithStartedGame(state, drawn, "stallora-farm-bench", [&](Runtime& runtime, RenderSystem& rs, ScriptDriver& driver) {
        if (!bench::ReachFarm(state, runtime, driver)) return;
        QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
        for (int i = 0; i < 5; ++i)
            runtime.Step(1.0f / 60);
        bench::MeasureFrames(state, runtime, rs);
    });
}

void BM_FarmFrame_Headless(benchmark::State& state) {
    Farm(state, false);
}
void BM_FarmFrame_SoftwareGl(benchmark::State& state) {
    Farm(state, true);
}
// The argument is the quality level: 0 low, 1 medium, 2 high.
BENCHMARK(BM_FarmFrame_Headless)->Arg(2)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FarmFrame_SoftwareGl)->DenseRange(0, 2)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
