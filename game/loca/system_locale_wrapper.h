#pragma once

#include <optional>
#include <string>

// The device's preferred language: language and country joined by "_" ("de_DE").
class SystemLocaleWrapper {
public:
    // None when the device gives nothing usable.
    static std::optional<std::string> GetPreferredLocale();
};
