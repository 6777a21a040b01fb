#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace engine {

class World;
class GameObject;

struct RuntimeOptions {
    std::filesystem::path contentDir;  // the content/ folder
    std::filesystem::path dataDir;     // empty: the default data folder
    bool headless = true;
};

// Finds where a named object shows on screen (a widget's centre, a 3D object's projection).
// Layers that know how register one; the first that answers wins.
using ScreenLocator = std::function<std::optional<Vector2>(GameObject&)>;
int AddScreenLocator(ScreenLocator locator);
void RemoveScreenLocator(int id);
std::optional<Vector2> LocateOnScreen(GameObject& object);

class Runtime;

// Engine modules (rendering, audio, physics, animation) install their world systems through a
// factory registered at start-up; the runtime calls them in `order` (lower first) when it starts.
using SystemFactory = std::function<void(Runtime&)>;
int RegisterSystemFactory(int order, SystemFactory factory);

// One running engine: the world with its systems, content and storage set up. The window, the
// headless driver and the tests all start the game through this.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    World& world() { return *m_world; }
    const RuntimeOptions& options() const { return m_options; }
    // Loads a scene by name now; false (logged) when it cannot be loaded.
    bool Start(const std::string& scene);
    // Runs one frame of `seconds`. An undrawn frame (draw false) runs the whole game, widgets and
    // poses included, but the renderer does no graphics work: for frames nobody looks at.
    void Step(float seconds, bool draw = true);
    // Saves the last drawn frame as a PNG; false when nothing draws (headless) or on failure.
    bool Screenshot(const std::string& file);
    // Whether frames are drawn that a screenshot can take; when not, why not (for the player).
    bool canScreenshot() const { return bool(m_screenshotter); }
    std::string WhyNoScreenshot() const;
    // How a screenshot is taken; the renderer installs it.
    void SetScreenshotter(std::function<bool(const std::string&)> fn) { m_screenshotter = std::move(fn); }
    // How the renderer is told whether the next frame is drawn, and whether anyone can see its
    // frames (a window on a display; not the offscreen driver). The renderer installs it.
    void SetDrawSwitch(std::function<void(bool)> fn, bool framesSeen) {
        m_drawSwitch = std::move(fn);
        m_framesSeen = framesSeen;
    }
    bool framesSeen() const { return m_framesSeen; }

private:
    RuntimeOptions m_options;
    std::unique_ptr<World> m_world;
    std::function<bool(const std::string&)> m_screenshotter;
    std::function<void(bool)> m_drawSwitch;
    bool m_framesSeen = false;
};

} // namespace engine

// Registers a system factory at namespace scope in a .cpp: STALLORA_SYSTEMS(10, [](Runtime& r) {...});
#define STALLORA_SYSTEMS_CAT2(a, b) a##b
#define STALLORA_SYSTEMS_CAT(a, b) STALLORA_SYSTEMS_CAT2(a, b)
#define STALLORA_SYSTEMS(order, ...)                                                                  \
    static const int STALLORA_SYSTEMS_CAT(s_systems_, __LINE__) = ::engine::RegisterSystemFactory(order, __VA_ARGS__)
