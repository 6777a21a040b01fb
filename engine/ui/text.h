#pragma once

#include <memory>
#include <string>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

namespace engine {

// A label: UTF-8 text in a font, size in canvas units, aligned in its rectangle.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    std::shared_ptr<Font> font;
    int fontSize = 24;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;
    // The player's text size: every label is drawn this much larger, but never larger than its
    // rectangle holds (then it steps back down towards its own size).
    static inline float textScale = 1;

    // Size the text needs at the given width (canvas units).
    Vector2 PreferredSize(float width = 0);
    void Draw(Draw2D& out, const Rect& rect, float scale) override;
    // What the text takes when drawn in `rect` at `scale` (pixels): the wrapped lines' width and
    // height, and the widest word (which wrapping cannot break) when that is wider.
    Vector2 DrawnSize(const Rect& rect, float scale);
    // The font in use: its own or Font::Default().
    Font& UsedFont();

private:
    // The last frame's glyph layout, reused while the text, its settings, its rectangle and the
    // font's atlas (new glyphs move uvs) stay as they were.
    struct LaidOut {
        std::string text;
        std::shared_ptr<Font> font;
        int px = 0;
        Rect rect;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = false;
        float lineSpacing = 0;
        const Texture* atlas = nullptr;
        uint64_t atlasVersion = 0;
        std::vector<Font::Placed> glyphs;
    };
    LaidOut m_laidOut;
    // The pixel size chosen for the text size setting, kept while nothing it depends on changes.
    struct Fitted {
        std::string text;
        int basePx = 0;
        float textScale = 0;
        Rect rect;
        bool wrap = false;
        int px = 0;
    };
    int FittedPixels(Font& f, int basePx, const Rect& rect);
    int DrawnPixels(Font& f, const Rect& rect, float scale);
    Fitted m_fitted;
};

} // namespace engine
