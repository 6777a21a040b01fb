#pragma once

// A small software renderer for looking at generated models without the game: textured, lit
// triangles with a depth buffer, posed on the CPU. Used by `horse_gen --preview`.

#include <vector>

#include "tools/horse_gen/image.h"
#include "tools/horse_gen/mesh.h"

namespace hg {

struct PreviewItem {
    const Mesh* mesh = nullptr;
    const Image* texture = nullptr;  // none: the mesh's vertex colours or `color`
    vec3 color{0.8f};
    const std::vector<mat4>* skinning = nullptr;  // per bone: pose * inverse bind; none = rest
    mat4 model{1.0f};
};

struct PreviewCamera {
    vec3 eye{3, 1.5f, 3}, target{0, 1, 0};
    float fovDeg = 35;
    float orthoHeight = 0;  // > 0: orthographic, this many metres from bottom to top
};

// Draws a polyline of world points over a rendered picture (for comparing outlines).
void DrawPolyline(Image& img, const PreviewCamera& cam, const std::vector<vec3>& pts, vec3 color);

// Renders the items; `ground` draws a grass-coloured floor at y = 0 with a soft contact shadow.
Image RenderPreview(const std::vector<PreviewItem>& items, const PreviewCamera& cam, int width, int height,
                    bool ground = true);

} // namespace hg
