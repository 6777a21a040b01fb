// Memory of the game as a player meets it, drawn under software GL (which keeps its textures and
// buffers in main memory too): a new game from the main menu to the farm and into the stable, in
// a fresh process each run. Reports the process's peak (VmHWM) and resident size after each place
// has been shown for a few seconds, as medians with their spread, in MiB.
// Run: build/bench/memory_bench
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_scene.h"
#include "engine/render/quality_settings.h"

using namespace engine;

namespace {

// A field of /proc/self/status in MiB ("VmHWM", "VmRSS").
double StatusMiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
    return -1;
}

// Peak and resident size after the menu, the farm and the stable; -1 where a place was not reached.
// `heap` is what malloc has handed out (its own large mappings included); the rest of the
// resident size is the program, its libraries and other mappings (the GL driver's).
struct Sizes {
    std::array<double, 3> peak{-1, -1, -1}, resident{-1, -1, -1}, heap{-1, -1, -1};
};

void Measure(Sizes& s, int place) {
    s.peak[static_cast<size_t>(place)] = StatusMiB("VmHWM");
    s.resident[static_cast<size_t>(place)] = StatusMiB("VmRSS");
    const struct mallinfo2 m = mallinfo2();
    s.heap[static_cast<size_t>(place)] = static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// One player's way, in this (fresh) process.
Sizes Walk(benchmark::State& state) {
    Sizes s;
    bench::WithStartedGame(state, true, "stallora-memory-bench", [&](Runtime& runtime, RenderSystem&, ScriptDriver& driver) {
        QualitySettings::SetQualityLevel(0);
        if (!driver.Run("wait seconds 3\n", "the menu")) return;
        Measure(s, 0);
        if (!bench::ReachFarm(state, runtime, driver) || !driver.Run("wait seconds 2\n", "the farm")) return;
        Measure(s, 1);
        if (!driver.Run("tap StableClick\nexpect enter_stable within 8\nwait seconds 3\n", "into the stable")) return;
        Measure(s, 2);
    });
    return s;
}

// Each walk runs in a fresh program (this one, started again): a peak is a whole process's.
constexpr const char* kChildVariable = "STALLORA_MEMORY_CHILD_FD";

void MemoryChild(benchmark::State& state) {
    for (auto _ : state) {
    }
    const Sizes s = Walk(state);
    const int fd = std::atoi(std::getenv(kChildVariable));
    [[maybe_unused]] ssize_t n = write(fd, &s, sizeof s);
    _exit(0);
}
[[maybe_unused]] const bool s_child = std::getenv(kChildVariable) &&
                                      benchmark::RegisterBenchmark("MemoryChild", MemoryChild)->Iterations(1);

Sizes InFreshProcess() {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        setenv(kChildVariable, std::to_string(fds[1]).c_str(), 1);
        char self[] = "memory_bench", filter[] = "--benchmark_filter=^MemoryChild";
        char* argv[] = {self, filter, nullptr};
        execv("/proc/self/exe", argv);
        _exit(127);
    }
    close(fds[1]);
    Sizes s;
    if (read(fds[0], &s, sizeof s) != static_cast<ssize_t>(sizeof s)) s = {};
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return s;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? -1 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_PeakMemory(benchmark::State& state) {
    std::array<std::vector<double>, 3> peak, resident, heap;
    for (auto _ : state) {
        const Sizes s = InFreshProcess();
        if (s.peak[2] < 0) {
            state.SkipWithError("the stable was not reached (no OpenGL context?)");
            return;
        }
        for (size_t i = 0; i < 3; ++i) {
            peak[i].push_back(s.peak[i]);
            resident[i].push_back(s.resident[i]);
            heap[i].push_back(s.heap[i]);
        }
    }
    const char* names[] = {"menu", "farm", "stable"};
    for (size_t i = 0; i < 3; ++i) {
        const std::string n = names[i];
        state.counters[n + "_peak_MiB"] = Median(peak[i]);
        state.counters[n + "_peak_min"] = *std::min_element(peak[i].begin(), peak[i].end());
        state.counters[n + "_peak_max"] = *std::max_element(peak[i].begin(), peak[i].end());
        state.counters[n + "_rss_MiB"] = Median(resident[i]);
        state.counters[n + "_heap_MiB"] = Median(heap[i]);
    }
}
BENCHMARK(BM_PeakMemory)->Iterations(3)->Unit(benchmark::kSecond);

} // namespace
