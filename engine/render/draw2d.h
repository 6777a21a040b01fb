#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture;

// The part of `a` inside `b` (zero-sized when they do not meet).
Rect Intersection(const Rect& a, const Rect& b);

struct Vertex2D {
    Vector2 position{0}; // pixels, origin bottom-left
    Vector2 uv{0};       // 0,0 = top-left of the picture
    Color color;
    Vector2 local{0}; // position relative to the quad's centre, for rounded corners
    Vector2 halfSize{0};
    float radius = 0; // corner radius in pixels (0 = square)
    float ring = 0;   // > 0: only a band this many pixels wide inside the edge is drawn
};

// Consecutive quads with the same picture and clip rectangle.
struct Batch2D {
    const Texture* texture = nullptr;
    bool clipped = false;
    Rect clip;
    uint32_t first = 0, count = 0; // vertices
};

// The frame's flat drawing (widgets, then immediate-mode drawing), in painting order. Filled
// during Render and OnGUI, drawn over the 3D picture when the frame is presented.
class Draw2D {
public:
    static Draw2D& Get();

    void Clear();
    // A rectangle in screen pixels with a picture part (uv, top-left origin) and a tint.
    void Quad(const Rect& rect, const Rect& uv, const Texture* texture, Color color, float radius = 0);
    // The outline of a rounded rectangle: a band `thickness` pixels wide just inside its edge.
    void Ring(const Rect& rect, Color color, float radius, float thickness);
    // A quad with four arbitrary corners (for rotated or matrix-transformed drawing):
    // bottom-left, bottom-right, top-right, top-left.
    void QuadCorners(const Vector2 corners[4], const Rect& uv, const Texture* texture, Color color);
    // Clip rectangles nest (each is cut by the one around it).
    void PushClip(const Rect& rect);
    void PopClip();
    bool clipped() const { return !m_clips.empty(); }
    Rect currentClip() const { return m_clips.empty() ? Rect{} : m_clips.back(); }

    const std::vector<Vertex2D>& vertices() const { return m_vertices; }
    const std::vector<Batch2D>& batches() const { return m_batches; }
    // Number of quads drawn this frame.
    size_t quadCount() const { return m_vertices.size() / 6; }

private:
    void Push(const Texture* texture);
    std::vector<Vertex2D> m_vertices;
    std::vector<Batch2D> m_batches;
    std::vector<Rect> m_clips;
};

} // namespace engine
