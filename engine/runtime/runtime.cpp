/*
 * Builds one World, fills it with systems and steps it frame by frame. Modules register system
 * factories and screen locators in process-wide lists; the Runtime constructor sets up storage and
 * content, adds its input and preference systems, then calls the factories in ascending order. A
 * factory registered after that does not reach this Runtime.
 */
#include "engine/runtime/runtime.h"

#include <algorithm>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/input/gestures.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/storage.h"

namespace engine {

namespace {

std::vector<std::pair<int, ScreenLocator>>& Locators() {
    static std::vector<std::pair<int, ScreenLocator>> v;
    return v;
}
int g_nextLocator = 1;

// The function-local static is built at first use, so a STALLORA_SYSTEMS registration that runs
// while another .cpp file's globals are being initialised still finds a valid list.
std::vector<std::pair<int, SystemFactory>>& Factories() {
    static std::vector<std::pair<int, SystemFactory>> v;
    return v;
}

// Applies the input fed since the last frame and turns it into gestures.
class InputSystem final : public WorldSystem {
public:
    void BeginFrame() override {
        Input::BeginFrame();
        Gestures::Process();
    }
};

// Writes changed preferences once per frame rather than on every change.
class PrefsSystem final : public WorldSystem {
public:
    void EndFrame() override { Prefs::FlushIfDirty(); }
    void WhilePaused(float) override { Prefs::FlushIfDirty(); }
};

} // namespace

int RegisterSystemFactory(int order, SystemFactory factory) {
    Factories().emplace_back(order, std::move(factory));
    return static_cast<int>(Factories().size());
}

int AddScreenLocator(ScreenLocator locator) {
    int id = g_nextLocator++;
    Locators().emplace_back(id, std::move(locator));
    return id;
}

void RemoveScreenLocator(int id) {
    std::erase_if(Locators(), [id](auto& p) { return p.first == id; });
}

std::optional<Vector2> LocateOnScreen(GameObject& object) {
    for (auto& [id, locate] : Locators())
        if (auto p = locate(object)) return p;
    return std::nullopt;
}

Runtime::Runtime(RuntimeOptions options) : m_options(std::move(options)) {
    if (!m_options.dataDir.empty()) Storage::SetDataDir(m_options.dataDir);
    Storage::EnsureDataDir();
    Content::SetRoot(m_options.contentDir);
    Content::LoadLayerNames();
    m_world = std::make_unique<World>();
    m_world->SetSceneLoader(&Content::LoadScene);
    m_world->SetBuildScenes(Content::BuildScenes());
    m_world->AddSystem(std::make_unique<InputSystem>());
    m_world->AddSystem(std::make_unique<PrefsSystem>());
    // Sorts a copy, so the shared list keeps its registration order for a later Runtime. The
    // stable sort leaves factories with equal order in the sequence they were registered.
    auto factories = Factories();
    std::stable_sort(factories.begin(), factories.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [order, make] : factories) make(*this);
}

Runtime::~Runtime() {
    // The order matters: the quit notice goes out while the world is whole, preferences changed in
    // answer to it are written next, and the world is released last.
    m_world->SendApplicationQuit();
    Prefs::FlushIfDirty();
    m_world.reset();
}

bool Runtime::Start(const std::string& scene) { return m_world->LoadSceneNow(scene); }

void Runtime::Step(float seconds, bool draw) {
    // The switch is set before the world steps, so it applies to this frame; with none installed
    // `draw` has no effect.
    if (m_drawSwitch) m_drawSwitch(draw);
    m_world->Step(seconds);
}

bool Runtime::Screenshot(const std::string& file) { return m_screenshotter && m_screenshotter(file); }

std::string Runtime::WhyNoScreenshot() const {
    if (canScreenshot()) return "";
    if (m_options.headless)
        return "--headless draws no pictures: leave it out (without a display, run with "
               "SDL_VIDEODRIVER=offscreen or under xvfb-run -a)";
    return "no OpenGL window could be opened (see the warning above): without a display, run with "
           "SDL_VIDEODRIVER=offscreen or under xvfb-run -a";
}

} // namespace engine
