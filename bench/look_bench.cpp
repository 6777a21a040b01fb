// The farm as a player reaches it (main menu, Play, a new game) drawn at 1280 x 720 at each
// quality level on the software renderer (Mesa llvmpipe through SDL's offscreen driver): frame
// time split into engine CPU and time in the graphics library.
// Run: build/bench/look_bench   (SDL_VIDEODRIVER=offscreen is set when missing)
#include <benchmark/benchmark.h>


#include "bench/bench_scene.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/script_driver.h"

using namespace engine;

namespace {

// The argument is the quality level: 0 low, 1 medium, 2 high.
void BM_FarmFrame_SoftwareGl(benchmark::State& state) {
    bench::WithStartedGame(state, true, "stallora-look-bench", [&](Runtime& runtime, RenderSystem& rs, ScriptDriver& driver) {
        // The cheapest level while getting there; the measured one after.
        QualitySettings::SetQualityLevel(0);
        if (!driver.Run("wait seconds 2.5\ntap PlayButton\nexpect enter_house_selection within 6\nwait seconds 2\n",
                        "to the farm")) {
            state.SkipWithError(driver.failure().c_str());
            return;
        }
        QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
        driver.Frames(5);
        bench::MeasureFrames(state, runtime, rs);
        state.counters["cover"] = static_cast<double>(rs.lastCoverCount());
    });
}
BENCHMARK(BM_FarmFrame_SoftwareGl)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace
