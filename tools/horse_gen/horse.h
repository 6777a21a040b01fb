#pragma once

// Everything the generator makes for one breed, before it is written out: skeleton, meshes,
// painted textures, clips and gear.

#include <string>
#include <vector>

#include "tools/horse_gen/breed.h"
#include "tools/horse_gen/image.h"
#include "tools/horse_gen/mesh.h"
#include "tools/horse_gen/motion.h"
#include "tools/horse_gen/sdf.h"
#include "tools/horse_gen/skeleton.h"
#include "tools/horse_gen/surface.h"

namespace hg {

struct BuildOptions {
    float cell = 0.0075f;  // meshing grid of the body (metres of the reference horse)
    int textureSize = 1024;
    size_t bodyTriangles = 14000;
    int threads = 8;
    // Parts to make (tests leave out what they do not look at).
    bool clips = true, gear = true, hair = true, coat = true, rider = true;
};

// A gear item: a skinned mesh with its own look, named as the gear catalogue names it.
struct GearPiece {
    std::string name;
    Mesh mesh;
    int material = 0;  // index into HorseParts::gearMaterials
};

struct GearMaterial {
    std::string name;
    vec4 color{1};
    int texture = -1;  // index into HorseParts::gearImages
    float roughness = 0.7f, metallic = 0;
};

struct HorseParts {
    Breed breed;
    Skeleton skel;
    std::shared_ptr<const Sdf> sdf;
    DistanceGrid bodyField;  // the body's field near its surface, for fitting gear
    Mesh body, eyes, hair, horn, rider;
    Image coat, eye, hairAtlas, riderTex;
    std::vector<ClipData> clips;
    std::vector<GearPiece> gear;
    std::vector<GearMaterial> gearMaterials;
    std::vector<Image> gearImages;
};

HorseParts BuildHorse(const Breed& breed, const BuildOptions& opt);

// Meshes a field at `cell` spacing down to `triangles`, cut at `floorY` when given.
Mesh MeshField(const Sdf& sdf, float cell, size_t triangles, int threads, float floorY = -1e9f);

// Named points on the horse for the game's cameras and hit zones: the bone they follow and
// their rest position.
struct Anchor {
    std::string name;
    int bone;
    vec3 pos;
};
std::vector<Anchor> Anchors(const HorseParts& h);

} // namespace hg
