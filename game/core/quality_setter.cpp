#include "game/core/quality_setter.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/data/reflect.h"
#include "engine/data/resources.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/render/quality_settings.h"
#include "engine/model/model.h"
#include "engine/render/render_system.h"
#include "game/ui/popup_type.h"

STALLORA_REFLECT(QualitySetter) {}

STALLORA_STATIC_RESET({ QualitySetter::chosenQuality = "low"; });
// forcedQuality comes from the command line and outlives a world on purpose.

std::string QualitySetter::ChooseQuality(int memoryMB, int longerSide) {
    if (memoryMB >= 800 && longerSide >= 1200) return "high";
    if (memoryMB >= 400 && longerSide >= 800) return "medium";
    return "low";
}

std::string QualitySetter::ChooseQuality(int memoryMB, int longerSide, bool softwareRenderer) {
    // Memory and screen size say nothing about a desktop's graphics: software GL gets low.
    return softwareRenderer ? "low" : ChooseQuality(memoryMB, longerSide);
}

void QualitySetter::Awake() {
    auto* w = engine::World::current();
    engine::RenderSystem* render = w ? w->GetSystem<engine::RenderSystem>() : nullptr;
    const bool software = render && render->backend().softwareRenderer();
    const int memory = engine::Device::SystemMemoryMB();
    const int longerSide = std::max(engine::Device::screenWidth(), engine::Device::screenHeight());
    if (!forcedQuality.empty()) {
        chosenQuality = forcedQuality;
    } else {
        chosenQuality = ChooseQuality(memory, longerSide, software);
        if (software)
            engine::Log::Infof("quality capped at low: {} draws in software", render->backend().rendererName());
    }
    engine::Log::Infof("quality: {}", chosenQuality);
    // The engine's level of that name, by its place in the list; none keeps the level as it is.
    const std::vector<std::string> names = engine::QualitySettings::names();
    auto it = std::find(names.begin(), names.end(), chosenQuality);
    if (it != names.end()) engine::QualitySettings::SetQualityLevel(static_cast<int>(it - names.begin()));
    // While the title shows and the resources are awaited, the driver gets ready for 3D.
    if (render) render->RequestWarmUp();
    StartCoroutine(WaitForResources());
}

namespace {
// While the title stands, what the main menu will read and draw first: the main scene, the menu
// scene and the menu's popup, their models handed to the graphics library.
void PrepareMenu() {
    engine::World* w = engine::World::current();
    if (!w) return;
    const auto& scenes = w->buildScenes();
    std::vector<std::shared_ptr<const engine::Model>> models;
    for (size_t i = 1; i < scenes.size() && i <= 2; ++i)
        for (auto& m : engine::Content::PrepareScene(scenes[i])) models.push_back(std::move(m));
    const std::string popup = PopupResourceName(PopupType::MainMenu);
    if (engine::Resources::Exists(popup)) engine::Resources::Load(popup);
    auto* render = w->GetSystem<engine::RenderSystem>();
    if (!render) return;
    for (const auto& m : models) render->Preload(m->meshes, m->materials);
}
} // namespace

engine::Routine QualitySetter::WaitForResources() {
    // The wait in frame time, as before: a run of fixed frames waits as many frames however
    // long the preparing takes.
    const double started = engine::Time::unscaledTime;
    // The title is shown first (the renderer prepares only after a shown frame).
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    PrepareMenu();
    co_await engine::NextFrame{};
    const auto spent = static_cast<float>(engine::Time::unscaledTime - started);
    if (spent < 0.5f) co_await engine::WaitForSecondsRealtime{0.5f - spent};
    for (;;) {
        engine::Log::Info("waiting for resource");
        if (engine::Resources::Load("test")) break;
        co_await engine::WaitForSecondsRealtime{0.5f};
    }
    engine::Log::Info("Preload complete");
    co_await engine::NextFrame{};
    if (auto* w = engine::World::current()) w->LoadScene(1);
}
