/*
 * Draws labels and measures them as drawn. Draw and DrawnSize both go through DrawnPixels, which
 * turns the font size and canvas scale into whole pixels, and FittedPixels, which grows that for
 * the player's text size and shrinks it to the rectangle, so the two agree on the size. The chosen
 * pixel size and the placed glyphs are each cached in the label, and an unchanged label only sends
 * out its quads again.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/render/draw2d.h"
#include "engine/ui/rect_transform.h"

namespace engine {

STALLORA_ENUM(TextAnchor, {{"UpperLeft", TextAnchor::UpperLeft},
                           {"UpperCenter", TextAnchor::UpperCenter},
                           {"UpperRight", TextAnchor::UpperRight},
                           {"MiddleLeft", TextAnchor::MiddleLeft},
                           {"MiddleCenter", TextAnchor::MiddleCenter},
                           {"MiddleRight", TextAnchor::MiddleRight},
                           {"LowerLeft", TextAnchor::LowerLeft},
                           {"LowerCenter", TextAnchor::LowerCenter},
                           {"LowerRight", TextAnchor::LowerRight}});

STALLORA_REFLECT(Graphic) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}

STALLORA_STATIC_RESET({ Text::textScale = 1; });

STALLORA_REFLECT(Text) {
    t.Base<Graphic>();
    t.Field("text", &Text::text);
    t.Field("font", &Text::font);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("wrap", &Text::wrap);
    t.Field("lineSpacing", &Text::lineSpacing);
}

// The default font is stored in the field, so Draw, which calls this first, compares its cached
// layout with the font really used.
Font& Text::UsedFont() {
    if (!font) font = Font::Default();
    return *font;
}

// Works from the label's own size: textScale, the fitting and lineSpacing play no part here. A
// width of 0 measures without wrapping.
Vector2 Text::PreferredSize(float width) {
    return UsedFont().Measure(text, fontSize, wrap ? width : 0);
}

int Text::FittedPixels(Font& f, int basePx, const Rect& rect) {
    Fitted& c = m_fitted;
    if (c.basePx == basePx && c.textScale == textScale && c.rect == rect && c.wrap == wrap && c.text == text)
        return c.px;
    // With basePx 20 and textScale 1.5 this starts at 30; a textScale below 1 still gives 20.
    int px = std::max(basePx, static_cast<int>(std::lround(static_cast<float>(basePx) * textScale)));
    // Larger only as far as the rectangle holds it; its own size is the floor.
    while (px > basePx) {
        Vector2 need = f.Measure(text, px, wrap ? rect.width : 0);
        // Half a pixel of slack keeps rounding in the measured size from costing a step.
        if (need.x <= rect.width + 0.5f && need.y * lineSpacing <= rect.height + 0.5f) break;
        // The cast cuts the fraction off, so each round loses at least one pixel and the loop
        // ends: 30, 28, 26, 24, 22, 20.
        px = std::max(basePx, static_cast<int>(static_cast<float>(px) * 0.94f));
    }
    // A word wider than the rectangle would be cut inside (a long German word), and an unwrapped
    // line would run out of it: the text shrinks until the widest word (or the line) fits, down
    // to a floor that stays readable.
    if (rect.width > 0) {
        std::string widest;
        if (wrap) {
            float best = 0;
            size_t start = 0;
            while (start < text.size()) {
                size_t end = text.find_first_of(" \n", start);
                if (end == std::string::npos) end = text.size();
                if (end > start) {
                    std::string_view word(text.data() + start, end - start);
                    const float w = f.Measure(word, px, 0).x;
                    if (w > best) best = w, widest = word;
                }
                // Steps over the separator; two in a row give an empty word, which the test above
                // skips.
                start = end + 1;
            }
        } else {
            widest = text;
        }
        // Six tenths of the base size in whole numbers: 20 gives 12, and 1 would give 0, hence the
        // lower limit of 1.
        const int floor = std::max(1, basePx * 6 / 10);
        auto smaller = [&] { px = std::max(floor, std::min(px - 1, static_cast<int>(static_cast<float>(px) * 0.94f))); };
        // The widest word is picked once, at the starting size, and only that one is measured
        // again while shrinking. Text made of separators alone has none and skips the loop.
        while (!widest.empty() && px > floor && f.Measure(widest, px, 0).x > rect.width + 0.5f)
            smaller();
        // Wrapped lines that run below the rectangle (a longer translation) shrink the same way.
        if (wrap && rect.height > 0)
            while (px > floor && f.Measure(text, px, rect.width).y * lineSpacing > rect.height + 0.5f)
                smaller();
    }
    c = {text, basePx, textScale, rect, wrap, px};
    return px;
}

int Text::DrawnPixels(Font& f, const Rect& rect, float scale) {
    const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
    return FittedPixels(f, px, rect);
}

Vector2 Text::DrawnSize(const Rect& rect, float scale) {
    if (text.empty()) return {0, 0};
    Font& f = UsedFont();
    const int px = DrawnPixels(f, rect, scale);
    Vector2 need = f.Measure(text, px, wrap ? rect.width : 0);
    // Line spacing stretches the height only, as in the fitting.
    need.y *= lineSpacing;
    if (wrap) {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find_first_of(" \n", start);
            if (end == std::string::npos) end = text.size();
            if (end > start) need.x = std::max(need.x, f.Measure(std::string_view(text).substr(start, end - start), px, 0).x);
            start = end + 1;
        }
    }
    return need;
}

void Text::Draw(Draw2D& out, const Rect& rect, float scale) {
    if (text.empty()) return;
    Font& f = UsedFont();
    const int px = DrawnPixels(f, rect, scale);
    LaidOut& l = m_laidOut;
    const Texture* atlas = f.atlas(px);
    // Without an atlas this is false, so the glyphs are laid out first.
    bool same = l.font == font && l.px == px && l.rect == rect && l.alignment == alignment &&
                l.wrap == wrap && l.lineSpacing == lineSpacing && atlas && l.atlas == atlas &&
                l.atlasVersion == atlas->version() && l.text == text;
    if (!same) {
        l.glyphs = f.Layout(text, px, rect, alignment, wrap, lineSpacing);
        atlas = f.atlas(px); // laying out may have made it
        l.text = text;
        l.font = font; // held, so that its address cannot come back as another font's
        l.px = px;
        l.rect = rect;
        l.alignment = alignment;
        l.wrap = wrap;
        l.lineSpacing = lineSpacing;
        l.atlas = atlas;
        // Read after the layout, so that changes the layout itself made to the atlas do not void
        // the cache on the next frame.
        l.atlasVersion = atlas ? atlas->version() : 0;
    }
    if (!atlas) return;
    // The colour is not part of the cached layout: a fade or tint changes the quads without
    // placing the glyphs again.
    Color c = drawColor();
    for (auto& g : l.glyphs)
        out.Quad(g.rect, g.uv, atlas, c);
}

} // namespace engine
