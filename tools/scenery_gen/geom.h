#pragma once

// Building blocks of the scenery models, in the game's own space (metres, +x right, +y up, +z the
// model's front; left-handed as the engine sees it). A model is a set of named parts, one
// material each; every part becomes one node of the written file (one draw in the game).
// Texture coordinates are in metres: the kit's materials say how often their picture repeats per
// metre, so boards, grain and shingles keep their size on every piece.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "tools/meshkit/meshkit.h"

namespace sg {

using vec2 = glm::vec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using mat4 = glm::mat4;

constexpr float kPi = 3.14159265358979f;

struct Part {
    std::string name;
    std::string material; // content material ("kit/BoardsRed")
    std::vector<vec3> pos, nrm;
    std::vector<vec2> uv;
    std::vector<vec4> col; // rgb tint (linear), a = occlusion (filled by BakeOcclusion)
    std::vector<uint32_t> idx;
    // Parts that do not shade their neighbours (water, glow) and parts that receive no baked
    // occlusion (leaves: their cards and blobs would darken themselves into black).
    bool occludes = true;
    bool receives = true;
    // Open sheets whose backs show (blades, a lamp's shade, the ground's steep banks): drawn from
    // both sides. Every other part's triangles face outward and their backs are not drawn.
    bool twoSided = false;
    // Big parts also get coarse triangles for where they are small on screen, moving the surface
    // by no more than coarseError metres.
    bool coarse = true;
    float coarseError = 0.03f;
    // Coarse triangles made with the shape (a blob's unsubdivided faces): where given, the coarse
    // set is these plus every triangle not marked in fineOnly (one flag a triangle, may be short).
    std::vector<uint32_t> coarseIdx;
    std::vector<uint8_t> fineOnly;
};

// How a box lays its picture: the grain (the picture's vertical) runs along this axis of the box
// where the face contains it.
enum class Grain { X, Y, Z };

class Model {
public:
    explicit Model(std::string name) : name(std::move(name)) {}

    std::string name;
    std::deque<Part> parts; // a deque: references to parts stay valid as parts are added
    // Baked occlusion: how far rays look for occluders and how dark a fully closed vertex gets;
    // the ground (y = 0) occludes too unless switched off (pieces hung on walls or ceilings).
    float aoRange = 1.5f;
    float aoStrength = 0.8f;
    bool aoGround = true;

    // The part of that name (made with `material` when new).
    Part& P(const std::string& part, const std::string& material);

    // Placement of what is added next (a stack: Push returns a guard that restores it).
    mat4 xf{1};
    vec3 tint{1}; // multiplies the material's colour (linear)
    struct Guard {
        Model* m;
        mat4 xf;
        vec3 tint;
        ~Guard() { m->xf = xf, m->tint = tint; }
    };
    [[nodiscard]] Guard Push() { return Guard{this, xf, tint}; }
    void Translate(vec3 t) { xf = glm::translate(xf, t); }
    void RotateY(float degrees) { xf = glm::rotate(xf, glm::radians(degrees), vec3(0, 1, 0)); }
    void RotateX(float degrees) { xf = glm::rotate(xf, glm::radians(degrees), vec3(1, 0, 0)); }
    void RotateZ(float degrees) { xf = glm::rotate(xf, glm::radians(degrees), vec3(0, 0, 1)); }
    void Tint(vec3 c) { tint = c; }

    // A flat four-cornered face a, b, c, d (in order around it) facing `outward`; uvs per corner.
    // Split into cells of at most `cell` metres so the baked occlusion can vary across it.
    void Quad(Part& p, vec3 a, vec3 b, vec3 c, vec3 d, vec2 ua, vec2 ub, vec2 uc, vec2 ud, vec3 outward,
              float cell = 0);
    // A flat convex polygon (gable ends, arrow boards) with uvs from its plane.
    void Polygon(Part& p, const std::vector<vec3>& points, vec3 outward, vec3 uAxis, vec3 vAxis);
    // An axis-aligned box (in the current placement) around `center`.
    void Box(Part& p, vec3 center, vec3 size, Grain grain = Grain::Y, float cell = 0, bool bottom = true);
    // A box from a to b (its length), `width` across and `height` up (a rail, a brace).
    void Beam(Part& p, vec3 a, vec3 b, float width, float height, float cell = 0);
    // A cylinder standing on `base`, radii at the bottom and top, `sides` around.
    void Cylinder(Part& p, vec3 base, float rBottom, float rTop, float height, int sides, bool capTop = true,
                  bool capBottom = false);
    // A round rod from a to b.
    void Rod(Part& p, vec3 a, vec3 b, float radius, int sides = 8, bool caps = true);
    // A lathe: a profile of (radius, height) points turned around y; u around, v down the profile.
    void Lathe(Part& p, const std::vector<vec2>& profile, int sides, bool capTop, bool capBottom);
    // A lumpy ball (rocks, crowns, bushes): an icosphere of `detail` subdivisions, its radius
    // moved by smooth noise of `bumpiness`, squashed by `radii`.
    void Blob(Part& p, vec3 center, vec3 radii, float bumpiness, uint32_t seed, int detail = 2);
    // A torus arc in the xy plane of the placement (bucket handles, hoops): `sweep` degrees.
    void Arc(Part& p, vec3 center, float radius, float tube, float fromDeg, float sweepDeg, int segments,
             int sides = 6);

    // A flat shape of any simple outline (points counter-clockwise in the placement's xy plane)
    // made `depth` thick along z, centred on z = 0: weathervanes, signs.
    void Extrude(Part& p, const std::vector<vec2>& outline, float depth);

    // Appends one vertex / one triangle oriented to face `outward`.
    uint32_t Vertex(Part& p, vec3 local, vec3 localNormal, vec2 uv);
    void Tri(Part& p, uint32_t a, uint32_t b, uint32_t c, vec3 outward);

    int Triangles() const;
};

// Ambient occlusion per vertex, from rays over the hemisphere against the model's own faces (and
// the ground), written to the alpha of every vertex colour.
void BakeOcclusion(Model& m);

// The model as a meshkit document: one node per part (mirrored into glTF's right-handed space),
// each naming its content material in the extras.
meshkit::Document ToDocument(const Model& m);

// Deterministic hashing noise for shapes and maps.
uint32_t Hash(uint32_t x);
float Hash01(uint32_t a, uint32_t b = 0, uint32_t c = 0);
// Smooth value noise in 0..1 over the plane, and fractal noise of `octaves`.
float Noise2(float x, float y, uint32_t seed);
float Fbm2(float x, float y, uint32_t seed, int octaves);
float Noise3(vec3 p, uint32_t seed);

} // namespace sg
