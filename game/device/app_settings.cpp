/*
 * Reads the settings on the first access and serves each later one from the cached copy, with
 * every accessor going through Get. A file that is missing or fails to parse leads to the built-in
 * values, so there is something to return in each case. SetFile and Reset drop the cache; the
 * references handed out before point into it and must not be used after that.
 */
#include "game/device/app_settings.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/resources.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"

namespace {
struct Values {
    std::string supportEmail = "support@stallora.example";
    std::string privacyUrl = "https://stallora.example/privacy";
    std::string appVersion = "1.0.0";
    int buildNumber = 1;
    std::string newsUrl, newsAppId, crossPromoUrl, crossPromoAppId, socialUrl, storePageUrl, storeAppId;
};
// Empty until the first access. A failed read fills it too, so the file is not tried again before
// the next reset.
std::optional<Values> s_values;
std::string s_file; // set by the command line; kept across worlds like the locale

const Values& Get() {
    if (s_values) return *s_values;
    Values v;
    std::optional<std::string> text;
    if (s_file.empty()) {
        text = engine::Resources::LoadText("app_settings.jsonc");
    } else {
        text = engine::Storage::ReadFile(s_file);
        if (!text) engine::Log::Errorf("the settings file {} cannot be read", s_file);
    }
    if (text) {
        try {
            // The last two arguments make a syntax error throw, which the catch below relies on,
            // and let the file contain comments.
            auto j = nlohmann::json::parse(*text, nullptr, true, true);
            // An absent key keeps the built-in value, but one of the wrong type throws:
            // "buildNumber": "7" is a string, so it ends in the catch.
            v.supportEmail = j.value("supportEmail", v.supportEmail);
            v.privacyUrl = j.value("privacyUrl", v.privacyUrl);
            v.appVersion = j.value("appVersion", v.appVersion);
            v.buildNumber = j.value("buildNumber", v.buildNumber);
            v.newsUrl = j.value("newsUrl", v.newsUrl);
            v.newsAppId = j.value("newsAppId", v.newsAppId);
            v.crossPromoUrl = j.value("crossPromoUrl", v.crossPromoUrl);
            v.crossPromoAppId = j.value("crossPromoAppId", v.crossPromoAppId);
            v.socialUrl = j.value("socialUrl", v.socialUrl);
            v.storePageUrl = j.value("storePageUrl", v.storePageUrl);
            v.storeAppId = j.value("storeAppId", v.storeAppId);
        } catch (const std::exception& e) {
            engine::Log::Errorf("app_settings.jsonc cannot be read ({}); using the built-in settings",
                                e.what());
            // Drops the values taken over before the throw, so the result is not a mix of file and
            // built-in settings.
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
const std::string& AppSettings::newsUrl() {
    return Get().newsUrl;
}
const std::string& AppSettings::newsAppId() {
    return Get().newsAppId;
}
const std::string& AppSettings::crossPromoUrl() {
    return Get().crossPromoUrl;
}
const std::string& AppSettings::crossPromoAppId() {
    return Get().crossPromoAppId;
}
const std::string& AppSettings::socialUrl() {
    return Get().socialUrl;
}
const std::string& AppSettings::storePageUrl() {
    return Get().storePageUrl;
}
const std::string& AppSettings::storeAppId() {
    return Get().storeAppId;
}
// The cache goes along with the old path, so the next access reads the new file even if settings
// were already loaded.
void AppSettings::SetFile(std::string path) {
    s_file = std::move(path);
    s_values.reset();
}
void AppSettings::Reset() {
    s_values.reset();
}
