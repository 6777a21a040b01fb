#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/single.h"
#include "engine/data/enum_list.h"

namespace engine {
class Font;
struct GuiStyle;
} // namespace engine

// Index into the font table.
#define STALLORA_FONT_TYPES(X, R)                                                                            \
    X(normal, 0)                                                                                             \
    X(bold, 1)                                                                                               \
    X(universal, 2)                                                                                          \
    X(counter, 3)                                                                                            \
    X(opensans, 4)                                                                                           \
    X(numFonts, 5)                                                                                           \
    X(none, 6)
STALLORA_ENUM_CLASS(FontType, STALLORA_FONT_TYPES);
#define STALLORA_FONT_NAMES(X, R)                                                                            \
    X(CooperBlack, 0)                                                                                        \
    X(Georgia, 1)
STALLORA_ENUM_CLASS(FontName, STALLORA_FONT_NAMES);

// Chooses the fonts for the language in use: the decorative standard fonts for the Western
// European languages, the wide-coverage font for every other one, and prepares the glyphs of
// every character the language uses.
class FontManager : public engine::Behaviour {
public:
    std::shared_ptr<engine::Font> fontStd, fontStdBold;
    std::shared_ptr<engine::Font> fontUnicode, fontUnicodeBold;
    std::shared_ptr<engine::Font> fontOpensans;
    std::shared_ptr<engine::Font> fontCounter;

    static inline const std::vector<std::string> stdLanguages = {"en", "de", "fr", "it", "es", "pt"};
    static inline std::array<std::shared_ptr<engine::Font>, 5> fonts;
    static inline std::string locaChars;
    static inline engine::Single<FontManager> instance;

    // Called by the localisation manager after it loaded a language.
    static void SetLocaChars(const std::string& chars);
    static std::shared_ptr<engine::Font> GetFont(FontType type);
    static std::shared_ptr<engine::Font> GetBestFont(FontName fontName);
    // An immediate-mode style drawn with the wide-coverage font takes the language's own font
    // instead (normal or bold); false when the style has any other font.
    static bool SetFont(engine::GuiStyle& style);

    void Awake() override;
    void OnDestroy() override;

private:
    void Init();
};
