#include "game/core/quality_setter.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/data/resources.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"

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

engine::Routine QualitySetter::WaitForResources() {
    co_await engine::WaitForSecondsRealtime{0.5f};
    for (;;) {
        engine::Log::Info("waiting for resource");
        if (engine::Resources::Load("test")) break;
        co_await engine::WaitForSecondsRealtime{0.5f};
    }
    engine::Log::Info("Preload complete");
    co_await engine::NextFrame{};
    if (auto* w = engine::World::current()) w->LoadScene(1);
}
