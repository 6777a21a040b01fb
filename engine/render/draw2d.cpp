/*
 * Collects flat drawing as triangles and groups them into batches that can each be drawn with one
 * call. A quad is first tested for visibility, then Push opens or extends a batch, then exactly
 * six vertices are appended. Push counts those six in advance, so the two steps must stay together
 * and in this order.
 */
#include "engine/render/draw2d.h"

#include <algorithm>

#include "engine/render/texture.h"

namespace engine {

Rect Intersection(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Draw2D& Draw2D::Get() {
    static Draw2D d;
    return d;
}

void Draw2D::Clear() {
    m_vertices.clear();
    m_batches.clear();
    m_clips.clear();
}

void Draw2D::Push(const Texture* texture) {
    if (!texture) texture = Texture::White().get();
    bool clip = !m_clips.empty();
    Rect c = clip ? m_clips.back() : Rect{};
    // Only the newest batch is extended, since joining an older one would change the painting
    // order.
    if (m_batches.empty() || m_batches.back().texture != texture || m_batches.back().clipped != clip ||
        (clip && !(m_batches.back().clip == c))) {
        Batch2D b;
        b.texture = texture;
        b.clipped = clip;
        b.clip = c;
        // The batch starts at the vertex its caller is about to append.
        b.first = static_cast<uint32_t>(m_vertices.size());
        m_batches.push_back(b);
    }
    m_batches.back().count += 6;
}

void Draw2D::Ring(const Rect& r, Color color, float radius, float thickness) {
    if (thickness <= 0) return;
    size_t first = m_vertices.size();
    Quad(r, {0, 0, 1, 1}, nullptr, color, std::max(radius, 0.5f));
    // Marks just the vertices Quad added; if Quad rejected the rectangle, the loop does nothing.
    for (size_t i = first; i < m_vertices.size(); ++i)
        m_vertices[i].ring = thickness;
}

void Draw2D::Quad(const Rect& r, const Rect& uv, const Texture* texture, Color color, float radius) {
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    if (!m_clips.empty()) {
        const Rect& c = m_clips.back();
        // Only quads wholly outside are dropped; the renderer cuts the others.
        if (r.x >= c.x + c.width || r.y >= c.y + c.height || r.x + r.width <= c.x || r.y + r.height <= c.y)
            return;
    }
    Push(texture);
    Vector2 half(r.width * 0.5f, r.height * 0.5f);
    // A 40 x 10 quad with radius 8 gets 5.
    float rad = std::min(radius, std::min(half.x, half.y));
    auto v = [&](float fx, float fy) {
        Vertex2D out;
        out.position = {r.x + fx * r.width, r.y + fy * r.height};
        // Screen y grows upwards and picture y downwards, hence 1 - fy.
        out.uv = {uv.x + fx * uv.width, uv.y + (1 - fy) * uv.height};
        out.color = color;
        out.local = {(fx - 0.5f) * r.width, (fy - 0.5f) * r.height};
        out.halfSize = half;
        out.radius = rad;
        m_vertices.push_back(out);
    };
    v(0, 0), v(1, 0), v(1, 1), v(0, 0), v(1, 1), v(0, 1);
}

void Draw2D::QuadCorners(const Vector2 c[4], const Rect& uv, const Texture* texture, Color color) {
    if (color.a <= 0) return;
    Push(texture);
    const float fx[4] = {0, 1, 1, 0}, fy[4] = {0, 0, 1, 1};
    for (int i : {0, 1, 2, 0, 2, 3}) {
        Vertex2D out;
        out.position = c[i];
        out.uv = {uv.x + fx[i] * uv.width, uv.y + (1 - fy[i]) * uv.height};
        out.color = color;
        m_vertices.push_back(out);
    }
}

void Draw2D::PushClip(const Rect& r) {
    // An empty intersection is still pushed, so PopClip stays balanced.
    m_clips.push_back(m_clips.empty() ? r : Intersection(r, m_clips.back()));
}

void Draw2D::PopClip() {
    if (!m_clips.empty()) m_clips.pop_back();
}

} // namespace engine
