#include "engine/ui/text.h"

#include <cmath>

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

STALLORA_REFLECT(Text) {
    t.Base<Graphic>();
    t.Field("text", &Text::text);
    t.Field("font", &Text::font);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("wrap", &Text::wrap);
    t.Field("lineSpacing", &Text::lineSpacing);
}

Font& Text::UsedFont() {
    if (!font) font = Font::Get("Noto Sans", "Regular");
    return *font;
}

Vector2 Text::PreferredSize(float width) {
    return UsedFont().Measure(text, fontSize, wrap ? width : 0);
}

void Text::Draw(Draw2D& out, const Rect& rect, float scale) {
    if (text.empty()) return;
    Font& f = UsedFont();
    int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
    auto glyphs = f.Layout(text, px, rect, alignment, wrap, lineSpacing);
    const Texture* atlas = f.atlas(px);
    if (!atlas) return;
    Color c = drawColor();
    for (auto& g : glyphs)
        out.Quad(g.rect, g.uv, atlas, c);
}

} // namespace engine
