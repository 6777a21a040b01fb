#include "game/device/app_settings.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/resources.h"
#include "engine/platform/log.h"

namespace {
struct Values {
    std::string supportEmail = "support@stallora.example";
    std::string privacyUrl = "https://stallora.example/privacy";
    std::string appVersion = "1.0.0";
    int buildNumber = 1;
};
std::optional<Values> s_values;

const Values& Get() {
    if (s_values) return *s_values;
    Values v;
    if (auto text = engine::Resources::LoadText("app_settings.jsonc")) {
        try {
            auto j = nlohmann::json::parse(*text, nullptr, true, true);
            v.supportEmail = j.value("supportEmail", v.supportEmail);
            v.privacyUrl = j.value("privacyUrl", v.privacyUrl);
            v.appVersion = j.value("appVersion", v.appVersion);
            v.buildNumber = j.value("buildNumber", v.buildNumber);
        } catch (const std::exception& e) {
            engine::Log::Errorf("app_settings.jsonc cannot be read ({}); using the built-in settings",
                                e.what());
            v = Values{};
        }
    } else {
        engine::Log::Warning("app_settings.jsonc is missing; using the built-in settings");
    }
    s_values = v;
    return *s_values;
}
} // namespace

STALLORA_STATIC_RESET({ s_values.reset(); });

const std::string& AppSettings::supportEmail() {
    return Get().supportEmail;
}
const std::string& AppSettings::privacyUrl() {
    return Get().privacyUrl;
}
const std::string& AppSettings::appVersion() {
    return Get().appVersion;
}
int AppSettings::buildNumber() {
    return Get().buildNumber;
}
void AppSettings::Reset() {
    s_values.reset();
}
