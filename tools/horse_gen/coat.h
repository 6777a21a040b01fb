#pragma once

// The coat painter: colour of the horse's hide at a point of the rest pose, from the breed's
// pattern (solid, dun, palomino, grey, dapples, pinto patches, leopard spots, blanket), its white
// markings (socks, face) and its points, with hair grain and soft shading in the creases.

#include <vector>

#include "tools/horse_gen/body.h"
#include "tools/horse_gen/breed.h"
#include "tools/horse_gen/mesh.h"
#include "tools/horse_gen/sdf.h"
#include "tools/horse_gen/skeleton.h"

namespace hg {

// What a vertex is part of, from its bone weights, and how open it is to the sky.
struct SurfaceTags {
    float ao = 1;
    float leg[4]{0, 0, 0, 0};  // share of the leg below the elbow/stifle
    float hoof = 0, head = 0, ear = 0;
};

std::vector<SurfaceTags> ComputeTags(const Mesh& m, const Skeleton& skel, const Sdf& sdf);

class CoatPainter {
public:
    CoatPainter(const Breed& breed, const Skeleton& skel);
    // sRGB colour at rest position p with normal n.
    vec3 Color(vec3 p, vec3 n, const SurfaceTags& t) const;

private:
    float FaceWhite(vec3 p, vec3 n) const;
    float SockWhite(int leg, vec3 p) const;
    const Breed& m_breed;
    const Skeleton& m_skel;
    HeadFrame m_head;
    uint32_t m_seed;
    float m_kneeY[4];
};

} // namespace hg
