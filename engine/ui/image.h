#pragma once

#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace engine {

// A picture (or a plain panel without one) with optionally rounded corners.
class Image : public Graphic {
public:
    std::shared_ptr<Texture> sprite;
    float cornerRadius = 0; // canvas units
    bool preserveAspect = false;

    void Draw(Draw2D& out, const Rect& rect, float scale) override;
};

// A picture part given by uvRect (0..1, top-left origin), for pictures made at run time.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    void Draw(Draw2D& out, const Rect& rect, float scale) override;
};

} // namespace engine
