#include "game/core/quality_setter.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/data/resources.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"

STALLORA_REFLECT(QualitySetter) {}

STALLORA_STATIC_RESET({ QualitySetter::chosenQuality = "low"; });

std::string QualitySetter::ChooseQuality(int memoryMB, int longerSide) {
    if (memoryMB >= 800 && longerSide >= 1200) return "high";
    if (memoryMB >= 400 && longerSide >= 800) return "medium";
    return "low";
}

void QualitySetter::Awake() {
    chosenQuality = ChooseQuality(engine::Device::SystemMemoryMB(),
                                  std::max(engine::Device::screenWidth(), engine::Device::screenHeight()));
    engine::Log::Infof("quality: {}", chosenQuality);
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
