// The largest free ride, the farm's countryside (360 m a side, its tree belts, farmstead and
// brook), with a ride under way, reached as a player does (a new game, the farm's hints closed,
// the carousel, the first visit's text, the valley course): the scene load (the longest frame of
// the way in), the frame while the horse canters along the valley, headless (engine CPU only)
// and drawn at the low level under software GL at 1280 x 720, and the process's peak memory.
// Run: build/bench/freeride_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "bench/bench_scene.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/script_driver.h"
#include "game/core/game.h"
#include "game/save/save_data.h"

using namespace engine;

namespace {

// VmHWM of this process in MiB (-1 when the system does not tell).
double PeakMiB() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

void Freeride(benchmark::State& state, bool drawn) {
    bench::WithStartedGame(state, drawn, "stallora-freeride-bench", [&](Runtime& runtime, RenderSystem& rs, ScriptDriver& driver) {
        if (!bench::ReachFarm(state, runtime, driver)) return;
        QualitySettings::SetQualityLevel(0);
        if (SaveData* save = Game::GetSaveData())
            if (Horse* horse = save->GetActiveHorse()) horse->SetEnergyRaw(100);
        if (!driver.Run("scene _lvl_rideselection\nwait seconds 2\nkey Return\n", "into the carousel")) {
            state.SkipWithError("the carousel was not reached");
            return;
        }
        double longest = 0;
        for (int i = 0; i < 600 && runtime.world().activeScene() != "Freeride"; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            runtime.Step(1.0f / 60);
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        if (runtime.world().activeScene() != "Freeride" ||
            !driver.Run("wait seconds 2.5\ntap ContinueButton\nwait seconds 1\ntap Challenge42\nwait seconds 1.5\n"
                        "tap ContinueButton\nwait seconds 1\nkey W\nkey W\nkey W\nwait seconds 3\n",
                        "a ride in the valley")) {
            state.SkipWithError("no ride was started");
            return;
        }
        bench::MeasureFrames(state, runtime, rs);
        state.counters["scene_load_ms"] = longest * 1000;
        state.counters["peak_mib"] = PeakMiB();
    });
}

void BM_FreerideFrame_Headless(benchmark::State& state) {
    Freeride(state, false);
}
void BM_FreerideFrame_SoftwareGlLow(benchmark::State& state) {
    Freeride(state, true);
}
BENCHMARK(BM_FreerideFrame_Headless)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreerideFrame_SoftwareGlLow)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
