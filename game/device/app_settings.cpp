/*
 * Serves the settings on demand: the first getter call runs Get(), which starts from the defaults
 * in Values, lays the fields of a JSON file over them and keeps the result in s_values. Later
 * calls return from that cache. A failed read or parse is cached as well, so a bad file is
 * reported once and not at each getter. The static reset, SetFile and Reset empty the cache, and
 * references the getters handed out before must not be used after that.
 */
#include "game/device/app_settings.h"

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/resources.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"

namespace {
// The initialisers are the built-in settings: a field that is missing, null or unfit in the file
// keeps the value given here.
struct Values {
    std::string supportEmail = "support@stallora.example";
    std::string privacyUrl = "https://stallora.example/privacy";
    std::string appVersion = "1.0.0";
    int buildNumber = 1;
    std::string newsUrl, newsAppId, crossPromoUrl, crossPromoAppId, socialUrl, storePageUrl, storeAppId;
    std::vector<std::string> redirectHosts;
};
// A settings file is a few hundred bytes; anything far larger is no settings file.
constexpr size_t kMaxSettingsBytes = size_t{1} << 20;
std::optional<Values> s_values;
std::string s_file; // set by the command line; kept across worlds like the locale

// Takes one field when it is there with the right type; a field of the wrong type is named and
// skipped, so the other settings (the servers among them) still count.
template <class T> void Take(const nlohmann::json& j, const char* key, T& out, const std::string& file) {
    auto it = j.find(key);
    // A null counts as absent, so a setting can be nulled in the file without a warning.
    if (it == j.end() || it->is_null()) return;
    try {
        // The value is converted in full before it is assigned, so a throw leaves `out` as it was.
        // A list is taken whole or not at all: redirectHosts given as ["a.example", 5] stays
        // empty.
        out = it->get<T>();
    } catch (const std::exception&) {
        engine::Log::Warningf("the settings file {}: \"{}\" is a {}, which does not fit; it keeps its default",
                              file, key, it->type_name());
    }
}

const Values& Get() {
    if (s_values) return *s_values;
    Values v;
    std::optional<std::string> text;
    // Used for the messages only.
    const std::string file = s_file.empty() ? std::string("app_settings.jsonc") : s_file;
    if (s_file.empty()) {
        text = engine::Resources::LoadText("app_settings.jsonc");
    } else {
        text = engine::Storage::ReadRegularFile(s_file, kMaxSettingsBytes);
        // There is no second try with the content's file: when the named one cannot be read, the
        // built-in values hold.
        if (!text) engine::Log::Errorf("the settings file {} cannot be read", s_file);
    }
    if (text) {
        // Stays null when parse throws, which is why null is passed over below: the failure has
        // been logged already.
        nlohmann::json j;
        try {
            // No callback, exceptions on, comments ignored; the last is what lets a .jsonc file
            // carry comments.
            j = nlohmann::json::parse(*text, nullptr, true, true);
        } catch (const std::exception& e) {
            engine::Log::Errorf("the settings file {} cannot be read ({}); using the built-in settings", file, e.what());
        }
        if (!j.is_null() && !j.is_object()) {
            engine::Log::Errorf("the settings file {} holds no settings; using the built-in settings", file);
        } else if (j.is_object()) {
            Take(j, "supportEmail", v.supportEmail, file);
            Take(j, "privacyUrl", v.privacyUrl, file);
            Take(j, "appVersion", v.appVersion, file);
            Take(j, "buildNumber", v.buildNumber, file);
            Take(j, "newsUrl", v.newsUrl, file);
            Take(j, "newsAppId", v.newsAppId, file);
            Take(j, "crossPromoUrl", v.crossPromoUrl, file);
            Take(j, "crossPromoAppId", v.crossPromoAppId, file);
            Take(j, "socialUrl", v.socialUrl, file);
            Take(j, "storePageUrl", v.storePageUrl, file);
            Take(j, "storeAppId", v.storeAppId, file);
            Take(j, "redirectHosts", v.redirectHosts, file);
        }
    } else if (s_file.empty()) {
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
const std::vector<std::string>& AppSettings::redirectHosts() {
    return Get().redirectHosts;
}
// The path is only stored here. A file that cannot be read shows up in the log at the next getter
// call.
void AppSettings::SetFile(std::string path) {
    s_file = std::move(path);
    s_values.reset();
}
void AppSettings::Reset() {
    s_values.reset();
}
