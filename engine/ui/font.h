#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/utf8.h"
#include "engine/data/reflect.h"
#include "engine/render/texture.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Number of code points.
size_t Utf8Length(std::string_view text);

// A typeface found through fontconfig by family and style ("Comfortaa", "Bold"), drawn from
// glyph atlases made with SDL2_ttf, one atlas per pixel size. A font whose family is not
// installed falls back to what fontconfig offers instead (logged); one with no file at all
// draws nothing but still measures (an estimate), so layouts stay sane.
class Font {
public:
    struct Glyph {
        Rect uv; // in the atlas, top-left origin, 0..1
        float width = 0, height = 0;
        float advance = 0;
        bool present = false; // the font has this character
    };
    // One glyph placed by a layout: a rectangle in pixels (origin bottom-left) and its atlas part.
    struct Placed {
        Rect rect;
        Rect uv;
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The font for a family and style, shared.
    static std::shared_ptr<Font> Get(const std::string& family, const std::string& style = "Regular");
    // "Family" or "Family:Style".
    static std::shared_ptr<Font> FromName(std::string_view name);
    // The widgets' font when none is named: "Noto Sans" Regular.
    static std::shared_ptr<Font> Default();
    static void ClearCache();

    const std::string& family() const { return m_family; }
    const std::string& style() const { return m_style; }
    // The file fontconfig picked, empty when none.
    const std::string& file() const { return m_file; }
    // The family of that file (differs from family() after a fall-back).
    const std::string& resolvedFamily() const { return m_resolvedFamily; }
    bool valid() const { return !m_file.empty(); }
    // A dynamic font makes glyphs on demand.
    bool dynamic() const { return valid(); }

    bool HasCharacter(char32_t c) const;
    // Prepares the glyphs of every character of `utf8` at a pixel size.
    void RequestCharacters(std::string_view utf8, int pixelSize = 32);
    // The same, a few glyphs a frame after the frame is shown (PreparePending), so that a long
    // list does not hold up a frame; a glyph drawn before its turn is made at once as ever.
    void RequestCharactersSoon(std::string_view utf8, int pixelSize = 32);
    // Prepares glyphs asked for with RequestCharactersSoon for about `seconds`; false when none
    // are left waiting.
    static bool PreparePending(double seconds);
    const Glyph& GetGlyph(char32_t c, int pixelSize);
    float LineHeight(int pixelSize);
    float Ascent(int pixelSize);
    // The atlas of a pixel size (none before anything was drawn at that size).
    const Texture* atlas(int pixelSize) const;

    // Lays out text inside a box: explicit "\n" breaks, word wrapping when asked, alignment.
    std::vector<Placed> Layout(std::string_view utf8, int pixelSize, const Rect& box, TextAnchor align,
                               bool wrap, float lineSpacing = 1);
    // Width and height the text needs (wrapped at maxWidth when > 0).
    Vector2 Measure(std::string_view utf8, int pixelSize, float maxWidth = 0);

private:
    Font() = default;
    struct Size;
    Size& SizeFor(int pixelSize);
    std::vector<std::u32string> BreakLines(const std::u32string& text, int pixelSize, float maxWidth);
    float LineWidth(const std::u32string& line, int pixelSize);

    std::string m_family, m_style, m_file, m_resolvedFamily;
    std::map<int, std::unique_ptr<Size>> m_sizes;
    std::vector<std::pair<char32_t, int>> m_pending; // glyphs asked for soon, in order
    size_t m_pendingNext = 0;
};

// Content fields that name a font: "Comfortaa", "Comfortaa:Bold", {"family", "style"} or null.
template <> struct Codec<std::shared_ptr<Font>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Font>& v, LoadContext& c);
    static void Remap(std::shared_ptr<Font>&, const RemapContext&) {}
};

} // namespace engine
