/*
 * Picks the language, loads its texts and looks them up by id for the game. A request goes through
 * ValidateLocale, which walks down to a supported language, and ApplyLocale then fills two tables:
 * the shared one with the chosen language and a private one with English. GetString and Exists ask
 * the shared table first and the English one second. ApplyLocale hands the characters in use to
 * FontManager last, because they are known only once the texts are loaded.
 */
#include "game/loca/loca_manager.h"

#include <cctype>

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/data/resources.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "game/loca/font_manager.h"
#include "game/loca/loca_table.h"
#include "game/loca/system_locale_wrapper.h"

MarbisTools::ILocaManager* LocaManager::locaMgr = nullptr;

STALLORA_REFLECT(LocaManager) {
    t.Field("locale", &LocaManager::locale);
    t.Field("editorLocale", &LocaManager::editorLocale);
    t.Field("supportedLocales", &LocaManager::supportedLocales);
}

namespace {
// The English texts behind another language: what that language's file lacks (cut short, or
// older than the game) is shown in English instead of as an id. Empty while English is chosen.
MarbisTools::LocaManager& English() {
    static MarbisTools::LocaManager table;
    return table;
}
} // namespace

STALLORA_STATIC_RESET({
    LocaManager::locaMgr = nullptr;
    English().InitNewLocaTable("");
});

void LocaManager::Awake() {
    if (!instance.Claim(this)) return;
    Init();
}

void LocaManager::OnDestroy() {
    instance.Release(this);
}

void LocaManager::Init() {
    locaMgr = &MarbisTools::ILocaManager::Instance();
    std::string preferred = SystemLocaleWrapper::GetPreferredLocale().value_or("");
    if (preferred.empty()) {
        ApplyLocale(locale);
    } else {
        // Brought to the form the fallback chain works on: "pt_BR" becomes "pt-br". The comparison
        // with supportedLocales is exact, so an entry there needs lower case and a dash to match.
        for (char& c : preferred) {
            if (c == '_') c = '-';
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        ApplyLocale(preferred);
    }
}

void LocaManager::InitForEditor() {
    if (instance) instance->Init();
}

std::optional<std::string> LocaManager::GetFallbackLanguage(const std::string& language) {
    std::optional<std::string> answer;
    if (!language.empty() && language != "en") {
        // Cut at the first dash, so "zh-hant-tw" goes straight to "zh", then "en", then none.
        size_t dash = language.find('-');
        answer = dash != std::string::npos ? language.substr(0, dash) : std::string("en");
    }
    engine::Log::Infof("LocaManager: GetFallbackLanguage({}): {}", language, answer.value_or(""));
    return answer;
}

std::string LocaManager::ValidateLocale(const std::string& requested) const {
    std::optional<std::string> desired = requested;
    while (desired && !desired->empty()) {
        for (const std::string& s : supportedLocales)
            if (s == *desired) return s;
        // With "en" and "de" supported, "de-at" is tried first, then "de" matches. The chain ends
        // after "en", and then the current locale stands, unchecked against the list.
        desired = GetFallbackLanguage(*desired);
    }
    return locale;
}

void LocaManager::ApplyLocale(const std::string& requested) {
    locale = ValidateLocale(requested);
    engine::Log::Infof("set locale: {} (requested locale was: {})", locale, requested);
    std::string name = baseFileName + locale;
    engine::Log::Infof("SetLocale: {}", name);
    if (!locaMgr) locaMgr = &MarbisTools::ILocaManager::Instance();
    std::optional<std::string> text = engine::Resources::LoadText(name);
    const bool loaded = text && locaMgr->LoadFromText(*text);
    if (!text) engine::Log::Errorf("loca file {} not found", name);
    // Emptied on each change, so no texts of an earlier choice linger; for English it stays empty,
    // since the shared table is the one that holds them.
    English().InitNewLocaTable("");
    if (locale != "en") {
        std::optional<std::string> english = engine::Resources::LoadText(baseFileName + "en");
        if (english) English().LoadFromText(*english);
        if (!loaded && english)
            engine::Log::Warningf("loca file {} could not be read; English stands in for its texts", name);
    }
    // The fonts follow every change of language: their choice and the glyphs to prepare.
    FontManager::SetLocaChars(locaMgr->GetUsedCharacterSet());
}

void LocaManager::SetLocale(const std::string& requested) {
    if (!instance) {
        engine::Log::Error("SetLocale: no LocaManager in the scene");
        return;
    }
    instance->ApplyLocale(requested);
}

std::string LocaManager::GetLocale() {
    return instance ? instance->locale : std::string("en");
}

namespace {
std::string FullKey(const std::string& id) {
    return id.find('.') == std::string::npos ? "Default." + id : id;
}
} // namespace

std::string LocaManager::GetString(const std::string& id) {
    if (id.empty()) {
        engine::Log::Error("empty loca id");
        return "ERROR";
    }
    std::string key = FullKey(id);
    const std::string* text = MarbisTools::ILocaManager::Instance()[key];
    if (!text) text = English()[key];
    // The full key goes back to the caller, so "Play" without a text reads
    // UNKNOWN_LOCA_Default.Play.
    if (!text) return "UNKNOWN_LOCA_" + key;
    // Built piecewise: cheaper than replacing in place, and clear of a false GCC 12 warning.
    std::string_view src = *text;
    constexpr std::string_view marker = "%BREAK%";
    std::string out;
    out.reserve(src.size());
    // "A%BREAK%B" appends "A" and a line break, moves pos to 1 + 7 = 8, then appends "B" and
    // stops. A marker at the very end leaves pos at src.size(), where substr gives an empty piece.
    for (size_t pos = 0;;) {
        size_t at = src.find(marker, pos);
        out.append(src.substr(pos, at == std::string_view::npos ? std::string_view::npos : at - pos));
        if (at == std::string_view::npos) break;
        out += '\n';
        pos = at + marker.size();
    }
    return out;
}

bool LocaManager::Exists(const std::string& id) {
    if (id.empty()) return false;
    const std::string key = FullKey(id);
    return MarbisTools::ILocaManager::Instance()[key] != nullptr || English()[key] != nullptr;
}

std::string LocaManager::FillIn(std::string text, const std::string& key, const std::string& value) {
    // An empty key is found at every position, so the loop below would never end.
    if (key.empty()) return text;
    // The search goes on behind the inserted value, so a value that holds the key itself is not
    // replaced again without end.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}
