/*
 * Maps each font type to a font that suits the current language and asks the dynamic fonts to
 * prepare the characters the texts need. Init needs both an instance, which holds the fonts, and
 * the character set. Awake and SetLocaChars may come in either order, and the later one runs it.
 * The table is static and its slots are null until Init fills them, so callers of GetFont must
 * expect null.
 */
#include "game/loca/font_manager.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/ui/font.h"
#include "engine/ui/gui.h"
#include "game/loca/loca_manager.h"

STALLORA_ENUM_NAMES(FontType, STALLORA_FONT_TYPES);
STALLORA_ENUM_NAMES(FontName, STALLORA_FONT_NAMES);

STALLORA_REFLECT(FontManager) {
    t.Field("fontStd", &FontManager::fontStd);
    t.Field("fontStdBold", &FontManager::fontStdBold);
    t.Field("fontUnicode", &FontManager::fontUnicode);
    t.Field("fontUnicodeBold", &FontManager::fontUnicodeBold);
    t.Field("fontOpensans", &FontManager::fontOpensans);
    t.Field("fontCounter", &FontManager::fontCounter);
}

STALLORA_STATIC_RESET({
    FontManager::fonts = {};
    FontManager::locaChars.clear();
});

void FontManager::Awake() {
    if (!instance.Claim(this)) return;
    if (!locaChars.empty()) Init();
}

void FontManager::OnDestroy() {
    instance.Release(this);
}

void FontManager::SetLocaChars(const std::string& chars) {
    locaChars = chars;
    if (instance) instance->Init();
}

void FontManager::Init() {
    const std::string locale = LocaManager::GetLocale();
    fonts[static_cast<size_t>(FontType::universal)] = fontUnicode;
    fonts[static_cast<size_t>(FontType::counter)] = fontCounter;
    fonts[static_cast<size_t>(FontType::opensans)] = fontOpensans;
    // Only the normal and bold slots depend on the language: those listed in stdLanguages use the
    // standard pair, the others the Unicode pair.
    const bool standard = std::ranges::find(stdLanguages, locale) != stdLanguages.end();
    fonts[static_cast<size_t>(FontType::normal)] = standard ? fontStd : fontUnicode;
    fonts[static_cast<size_t>(FontType::bold)] = standard ? fontStdBold : fontUnicodeBold;
    auto dynamic = [](const std::shared_ptr<engine::Font>& font) { return font && font->dynamic(); };
    if (std::ranges::none_of(fonts, dynamic)) return;
    // Numbers are put together at run time, so their digits may not occur in the texts. The search
    // keeps repeated Init calls from adding them twice.
    for (char d = '0'; d <= '9'; ++d)
        if (locaChars.find(d) == std::string::npos) locaChars += d;
    for (const auto& font : fonts)
        // Made a few a frame from the next one on: the start of the main scene does not wait.
        if (dynamic(font)) font->RequestCharactersSoon(locaChars);
}

std::shared_ptr<engine::Font> FontManager::GetFont(FontType type) {
    auto index = static_cast<size_t>(type);
    // Guards the array access against a value outside the enum's range.
    if (index >= fonts.size()) {
        engine::Log::Warningf("no font of type {}", engine::EnumToString(type));
        return nullptr;
    }
    return fonts[index];
}

std::shared_ptr<engine::Font> FontManager::GetBestFont(FontName fontName) {
    // CooperBlack is the one name that selects the bold slot; every other name gets the normal
    // font.
    return GetFont(fontName == FontName::CooperBlack ? FontType::bold : FontType::normal);
}

// A style set to one of the two Unicode fonts is switched to the language's normal or bold font;
// others are left alone. True means the font was recognised, not that it changed: outside
// stdLanguages the same Unicode font goes back in.
bool FontManager::SetFont(engine::GuiStyle& style) {
    FontManager* fm = instance.get();
    if (!fm || !style.font) return false;
    if (style.font == fm->fontUnicode) {
        style.font = GetFont(FontType::normal);
        return true;
    }
    if (style.font == fm->fontUnicodeBold) {
        style.font = GetFont(FontType::bold);
        return true;
    }
    return false;
}
