/*
 * Both classes draw one textured quad in the colour from drawColor(). Image can first shrink it to
 * its sprite's proportions.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/data/reflect.h"
#include "engine/render/draw2d.h"

namespace engine {

STALLORA_REFLECT(Image) {
    t.Base<Graphic>();
    t.Field("sprite", &Image::sprite);
    t.Field("cornerRadius", &Image::cornerRadius);
    t.Field("preserveAspect", &Image::preserveAspect);
}

STALLORA_REFLECT(RawImage) {
    t.Base<Graphic>();
    t.Field("texture", &RawImage::texture);
    t.Field("uvRect", &RawImage::uvRect);
}

void Image::Draw(Draw2D& out, const Rect& rect, float scale) {
    Rect r = rect;
    // The size checks keep both divisions from dividing by zero.
    if (preserveAspect && sprite && sprite->width() > 0 && sprite->height() > 0) {
        float aspect = static_cast<float>(sprite->width()) / static_cast<float>(sprite->height());
        // The largest centred fit: a 200x100 sprite in a 100x100 rect gives w = 100, h = 50, moved
        // by 25 in y.
        float w = std::min(r.width, r.height * aspect), h = w / aspect;
        r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
    }
    out.Quad(r, {0, 0, 1, 1}, sprite.get(), drawColor(), cornerRadius * scale);
}

void RawImage::Draw(Draw2D& out, const Rect& rect, float) {
    out.Quad(rect, uvRect, texture.get(), drawColor());
}

} // namespace engine
