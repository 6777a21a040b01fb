// The riding hall with a ride under way, reached as a player does (a new game, the farm's hints
// closed, the farm's riding hall, its selection, the first visit's text, the first course): the
// scene load (the longest frame of the way in) and the frame while the horse trots along the
// course, headless (engine CPU only) and drawn at the low level under software GL at 1280 x 720.
// Run: build/bench/riding_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/bench_scene.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/script_driver.h"
#include "game/core/game.h"
#include "game/save/save_data.h"

using namespace engine;

namespace {

void Riding(benchmark::State& state, bool drawn) {
    bench::WithStartedGame(state, drawn, "stallora-riding-bench", [&](Runtime& runtime, RenderSystem& rs, ScriptDriver& driver) {
        if (!bench::ReachFarm(state, runtime, driver)) return;
        QualitySettings::SetQualityLevel(0);
        // A horse rested enough for a ride.
        if (SaveData* save = Game::GetSaveData())
            if (Horse* horse = save->GetActiveHorse()) horse->SetEnergyRaw(100);
        if (!driver.Run("tap RidingHallLabel\nexpect enter_ridehall_selection within 6\nwait seconds 1.5\ntap HallAll\n",
                        "into the hall's selection")) {
            state.SkipWithError("the riding hall's selection was not reached");
            return;
        }
        double longest = 0;
        for (int i = 0; i < 600 && runtime.world().activeScene() != "_lvl_ridinghall"; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            runtime.Step(1.0f / 60);
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        if (runtime.world().activeScene() != "_lvl_ridinghall" ||
            !driver.Run("wait seconds 2.5\ntap ContinueButton\nwait seconds 1\ntap Challenge0\nwait seconds 1.5\n"
                        "tap ContinueButton\nwait seconds 1\nkey W\nkey W\nwait seconds 1\n",
                        "a ride in the hall")) {
            state.SkipWithError("no ride was started");
            return;
        }
        bench::MeasureFrames(state, runtime, rs);
        state.counters["scene_load_ms"] = longest * 1000;
    });
}

void BM_RidingFrame_Headless(benchmark::State& state) {
    Riding(state, false);
}
void BM_RidingFrame_SoftwareGlLow(benchmark::State& state) {
    Riding(state, true);
}
BENCHMARK(BM_RidingFrame_Headless)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RidingFrame_SoftwareGlLow)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
