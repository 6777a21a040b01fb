#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/single.h"

namespace MarbisTools {
class ILocaManager;
}

// The scene-level front end of the texts: picks the language when the main scene starts, loads
// its file and answers GetString for the whole game.
class LocaManager : public engine::Behaviour {
public:
    std::string locale = "en";
    std::string editorLocale = "en";
    std::vector<std::string> supportedLocales;

    static inline const std::string baseFileName = "xml/loca_";
    static inline engine::Single<LocaManager> instance;
    static MarbisTools::ILocaManager* locaMgr;

    // The text of a loca id ("Default." is added to ids without a group).
    static std::string GetString(const std::string& id);
    // `text` with every `key` (a placeholder such as "%NAME%") replaced by `value`.
    static std::string FillIn(std::string text, const std::string& key, const std::string& value);
    static bool Exists(const std::string& id);
    static std::string GetLocale();
    static void SetLocale(const std::string& locale);
    static void InitForEditor();

    // The first supported language along the fallback chain of `desired`, else the current one.
    std::string ValidateLocale(const std::string& desired) const;
    // "pt-br" -> "pt" -> "en" -> none.
    static std::optional<std::string> GetFallbackLanguage(const std::string& language);

    void Awake() override;
    void OnDestroy() override;

private:
    void Init();
    void ApplyLocale(const std::string& requested);
};
