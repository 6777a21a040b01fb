// Start-up of the game against a bare SDL + OpenGL program, each in a fresh process of the same
// run: the time to the first shown frame (for the game: the first scene with its title,
// while it waits for the resources), how long after that wait the main menu's popup is there,
// and how long after it the first tap on Play is answered (a player tapping it every other frame
// from the end of the wait on: the slot screen opens). Needs an OpenGL context; without a display
// it uses SDL's offscreen driver (software GL).
// Run: build/bench/startup_bench
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"
#include "game/core/menu_controller.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

struct Report {
    double firstFrameMs = -1;
    double menuAfterWaitMs = -1; // from the end of the resource wait to the main menu's popup
    double tapAfterWaitMs = -1;  // from the end of the resource wait to the first answered tap on Play
    double waitMs = -1;          // the resource wait itself (fixed by the first scene's routine)
};

double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// What every SDL + OpenGL program has to do before it shows anything.
Report BareProgram() {
    Report r;
    const auto t0 = Clock::now();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return r;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) return r;
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) return r;
    SDL_GL_SetSwapInterval(1);
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(w);
    glFinish();
    r.firstFrameMs = MsSince(t0);
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return r;
}

// The game from its first scene, stepped in real time as the window loop does.
Report Game() {
    Report r;
    Log::SetLevel(LogLevel::Warning);
    const auto dir = std::filesystem::temp_directory_path() / ("stallora-startup-bench-" + std::to_string(getpid()));
    Clock::time_point waitEnded{}, started{};
    bool waitOver = false, answered = false;
    Log::AddListener([&](LogLevel, std::string_view line) {
        if (line == "Preload complete" && !waitOver) {
            waitOver = true;
            waitEnded = Clock::now();
        }
        if (waitOver && line == "open popup: PopupLoadAndSave") answered = true;
    });
    const auto t0 = Clock::now();
    {
        RuntimeOptions o;
        o.contentDir = STALLORA_CONTENT_DIR;
        o.dataDir = dir;
        o.headless = false;
        Runtime runtime(o);
        auto* rs = runtime.world().GetSystem<RenderSystem>();
        if (!rs || !rs->backend().drawsPictures() || !runtime.Start("_preload")) return r;
        runtime.Step(1.0f / 60);
        rs->backend().TakeGpuSeconds(); // the frame is on the screen
        r.firstFrameMs = MsSince(t0);
        started = Clock::now();
        // Paced like the window loop: about 60 frames a second.
        auto last = Clock::now();
        bool pressed = false;
        while (MsSince(t0) < 60000) {
            const auto now = Clock::now();
            runtime.Step(std::chrono::duration<float>(now - last).count());
            last = now;
            std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
            if (!waitOver) continue;
            MenuController* menu = MenuController::instance.get();
            if (r.menuAfterWaitMs < 0 && menu && menu->GetPopup() && menu->GetPopup()->type == PopupType::MainMenu) {
                rs->backend().TakeGpuSeconds();
                r.menuAfterWaitMs = MsSince(waitEnded);
                r.waitMs = std::chrono::duration<double, std::milli>(waitEnded - started).count();
            }
            if (answered) {
                rs->backend().TakeGpuSeconds(); // the answering frame is on the screen
                r.tapAfterWaitMs = MsSince(waitEnded);
                break;
            }
            // The player's finger: down on Play as soon as it shows, up the next frame.
            if (pressed) {
                Input::FeedMouseButton(0, false);
                pressed = false;
            } else if (GameObject* play = runtime.world().FindObject("PlayButton");
                       play && play->activeInHierarchy()) {
                if (auto p = LocateOnScreen(*play)) {
                    Input::FeedMouseMove(*p);
                    Input::FeedMouseButton(0, true);
                    pressed = true;
                }
            }
        }
        if (r.tapAfterWaitMs < 0) r.menuAfterWaitMs = -1;
    }
    std::filesystem::remove_all(dir);
    return r;
}

// Each start runs in a fresh program (this one, started again), as a player's start does: a
// forked child would pay for pages shared with the parent instead.
constexpr const char* kRoleVariable = "STALLORA_STARTUP_ROLE";
constexpr const char* kFdVariable = "STALLORA_STARTUP_FD";

Report InFreshProcess(const char* role) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        setenv(kRoleVariable, role, 1);
        setenv(kFdVariable, std::to_string(fds[1]).c_str(), 1);
        char self[] = "startup_bench", filter[] = "--benchmark_filter=^StartUpChild";
        char* argv[] = {self, filter, nullptr};
        execv("/proc/self/exe", argv);
        _exit(127);
    }
    close(fds[1]);
    Report r;
    if (read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r = {};
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return r;
}

// The started program's part: one start, its report down the pipe, and out.
void StartUpChild(benchmark::State& state) {
    for (auto _ : state) {
    }
    const std::string role = std::getenv(kRoleVariable);
    const Report r = role == "bare" ? BareProgram() : Game();
    const int fd = std::atoi(std::getenv(kFdVariable));
    [[maybe_unused]] ssize_t n = write(fd, &r, sizeof r);
    _exit(0);
}
[[maybe_unused]] const bool s_child = std::getenv(kRoleVariable) &&
                                      benchmark::RegisterBenchmark("StartUpChild", StartUpChild)->Iterations(1);

// The middle of a handful of figures (the machine is shared: means drift with its load).
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? -1 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_StartUp(benchmark::State& state) {
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!std::getenv("ALSOFT_DRIVERS")) setenv("ALSOFT_DRIVERS", "null", 1);
    std::vector<double> bare, game, menu, wait, tap;
    for (auto _ : state) {
        // Bare and game alternate, so a change in the machine's load hits both alike.
        const Report b = InFreshProcess("bare");
        const Report g = InFreshProcess("game");
        if (b.firstFrameMs < 0 || g.firstFrameMs < 0) {
            state.SkipWithError("no OpenGL window");
            return;
        }
        if (g.menuAfterWaitMs < 0) {
            state.SkipWithError("the main menu never answered a tap on Play");
            return;
        }
        state.SetIterationTime((g.firstFrameMs + g.waitMs + g.tapAfterWaitMs) / 1000);
        bare.push_back(b.firstFrameMs);
        game.push_back(g.firstFrameMs);
        menu.push_back(g.menuAfterWaitMs);
        wait.push_back(g.waitMs);
        tap.push_back(g.tapAfterWaitMs);
    }
    // Medians, with the spread of the answered tap.
    state.counters["bare_first_frame_ms"] = Median(bare);
    state.counters["game_first_frame_ms"] = Median(game);
    state.counters["first_frame_ratio"] = Median(game) / Median(bare);
    state.counters["resource_wait_ms"] = Median(wait);
    state.counters["menu_after_wait_ms"] = Median(menu);
    state.counters["first_tap_after_wait_ms"] = Median(tap);
    state.counters["first_tap_min_ms"] = *std::min_element(tap.begin(), tap.end());
    state.counters["first_tap_max_ms"] = *std::max_element(tap.begin(), tap.end());
}
BENCHMARK(BM_StartUp)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
