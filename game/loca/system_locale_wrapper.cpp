/*
 * Reports an empty device locale as no value and passes any other unchanged.
 */
#include "game/loca/system_locale_wrapper.h"

#include "engine/platform/device.h"

std::optional<std::string> SystemLocaleWrapper::GetPreferredLocale() {
    std::string locale = engine::Device::Locale();
    if (locale.empty()) return std::nullopt;
    return locale;
}
