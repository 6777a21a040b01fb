// Frame dispatch, instantiation and content loading. Run: build/bench/engine_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/data/resources.h"
#include "engine/platform/log.h"

using namespace engine;

namespace {

// The smallest useful behaviour: one increment per Update, so the frame benchmarks time the
// dispatch and hardly any work of its own.
class Ticker : public Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};
// The type and field names here are the ones BenchContent writes into its JSON, so renaming either
// means changing both.
STALLORA_REFLECT(Ticker) { t.Field("ticks", &Ticker::ticks); }

constexpr int kBehaviours = 10000;

void BM_FrameDispatch(benchmark::State& state) {
    World world;
    for (int i = 0; i < kBehaviours; ++i) GameObject::Create("t")->AddComponent<Ticker>();
    // The first frame runs untimed, so work done only once for new objects stays out of the
    // result.
    world.Step(1.0f / 60);
    for (auto _ : state) world.Step(1.0f / 60);
    // One item is one behaviour's update, counted the same way in both frame benchmarks, so their
    // rates compare directly.
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_FrameDispatch);

// The floor: one virtual Update call per behaviour over the very same objects, no engine.
void BM_BareVirtualLoop(benchmark::State& state) {
    World world;
    std::vector<Component*> objects;
    for (int i = 0; i < kBehaviours; ++i) objects.push_back(GameObject::Create("t")->AddComponent<Ticker>());
    for (auto _ : state) {
        for (Component* c : objects) c->Update();
        // Makes the compiler treat memory as read here, so it cannot merge the increments of
        // several passes into one.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_BareVirtualLoop);

// A content folder of its own with a 1,000-object template and a scene of 1,000 objects, removed
// with the object.
struct BenchContent {
    std::filesystem::path dir;
    BenchContent() {
        // mkdtemp writes the unique name over the XXXXXX, hence a mutable string and not a path.
        auto pattern = (std::filesystem::temp_directory_path() / "stallora-bench-content-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        std::filesystem::create_directories(dir / "resources" / "bench");
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream t(dir / "resources" / "bench" / "Big.json");
        t << R"({"name": "Big", "children": [)";
        // 999 children and the root make 1,000 objects; the root carries no Ticker.
        for (int i = 0; i < 999; ++i)
            t << (i ? "," : "") << R"({"name": "n)" << i << R"(", "position": [1, 2, 3], "components": [{"type": "Ticker"}]})";
        t << "]}";
        std::ofstream s(dir / "scenes" / "big.json");
        s << R"({"objects": [)";
        for (int i = 0; i < 1000; ++i)
            s << (i ? "," : "") << R"({"name": "o)" << i << R"(", "rotation": [0, 90, 0], "components": [{"type": "Ticker", "ticks": 2}]})";
        s << "]}";
    }
    ~BenchContent() {
        // With an error code a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_InstantiateTemplate1000(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    // Declared before the world, so it is destroyed after it and the files outlast the world.
    BenchContent content;
    World world;
    Content::SetRoot(content.dir);
    GameObject* tmpl = Resources::Load("bench/Big");
    for (auto _ : state) {
        GameObject* copy = Instantiate(tmpl);
        benchmark::DoNotOptimize(copy);
        // Destroying the copy is untimed, and doing it every pass keeps the world from growing as
        // iterations add up.
        state.PauseTiming();
        world.DestroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTemplate1000)->Unit(benchmark::kMillisecond);

void BM_LoadScene1000(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    BenchContent content;
    World world;
    Content::SetRoot(content.dir);
    world.SetSceneLoader(&Content::LoadScene);
    for (auto _ : state) {
        Content::ClearCache();  // parse the file every time
        world.LoadSceneNow("big");
    }
}
BENCHMARK(BM_LoadScene1000)->Unit(benchmark::kMillisecond);

} // namespace
