#pragma once

// The scenery kit: every model the tool writes to content/models/scenery/, and the pieces
// buildings share (walls with openings, gabled roofs, windows, doors).

#include <functional>
#include <string>
#include <vector>

#include "tools/scenery_gen/geom.h"

namespace sg {

// The kit's materials (content/materials/kit/*.json).
namespace mat {
inline const std::string BoardsRed = "kit/BoardsRed", BoardsWhite = "kit/BoardsWhite",
                         BoardsGreen = "kit/BoardsGreen", BoardsNatural = "kit/BoardsNatural",
                         BoardsDark = "kit/BoardsDark", Wood = "kit/Wood", Shingles = "kit/Shingles",
                         ShinglesRed = "kit/ShinglesRed", ShinglesDark = "kit/ShinglesDark", Plaster = "kit/Plaster",
                         Stone = "kit/Stone", Rock = "kit/Rock", Straw = "kit/Straw", Glass = "kit/Glass",
                         Metal = "kit/Metal", Iron = "kit/Iron", Paint = "kit/Paint", Leather = "kit/Leather",
                         Glow = "kit/Glow", Daylight = "kit/Daylight", Foliage = "kit/Foliage", FoliageStill = "kit/FoliageStill",
                         Conifer = "kit/Conifer", Bark = "kit/Bark", BarkStill = "kit/BarkStill", Reeds = "kit/Reeds",
                         Soil = "kit/Soil", Cobbles = "kit/Cobbles", Sand = "Sand", Water = "Water";
} // namespace mat

// Colours painters use across the kit (sRGB).
namespace paint {
inline const vec3 White{0.96f, 0.95f, 0.92f}, Red{0.8f, 0.16f, 0.14f}, Blue{0.16f, 0.35f, 0.75f},
                  Yellow{0.98f, 0.78f, 0.12f}, Green{0.22f, 0.6f, 0.28f}, Orange{0.95f, 0.48f, 0.12f},
                  Dark{0.1f, 0.08f, 0.07f}, Black{0.09f, 0.09f, 0.1f};
} // namespace paint

struct KitModel {
    std::string name; // file stem under content/models/scenery/
    std::function<Model()> build;
};

// ---- the Halloween ride (spooky.cpp) ----
Model Pumpkin();
Model JackOLantern();
Model Gravestone();
Model TreeBare();

// ---- the free rides' landscapes (freeride.cpp) ----
std::vector<KitModel> FreerideModels();

// ---- the outdoor trails' cross-country jumps (natural.cpp) ----
std::vector<KitModel> NaturalJumpModels();

// Every model of the kit, in a fixed order.
std::vector<KitModel> KitModels();

// ---- the winter, mountain and desert rides (far_landscapes.cpp) ----
std::vector<KitModel> FarLandscapeModels();
// Trees for a site's forest belt of that kind ("snowpine", "pine", "palm"); none for others.
std::vector<Model> LandscapeBeltTrees(const std::string& kind, bool far);

// ---- the models (buildings.cpp, interior.cpp, props.cpp, plants.cpp) ----

Model Stable();
Model SaddleHouse();
Model RidingHall();
Model Farmhouse();
// A saddle lying along z with the top of its seat at `top`.
void Saddle(Model& m, vec3 top);

Model StableBoxFront();
Model StableBoxDoor();
Model StableBoxWall();
Model StableBackWall();
Model StableAisle();
Model StableCeiling();
Model StrawBedding();
Model HayPile();
Model StableLamp();
Model NameBoard();
Model WallBucket();
Model SaddleRackWall();
Model ArenaFloor();

// The saddle house's tack room (tack_room.cpp): walls with wainscoting, a window onto the day,
// bridles on hooks, blankets over a rail, a mirror, a tack trunk, a grooming shelf, the mat.
Model TackRoomWall();
Model TackWindow();
Model BridleHooks();
Model BlanketRail();
Model TackMirror();
Model TackTrunk();
Model GroomingShelf();
Model HorseMat();

// Fence runs: a paddock fence (round posts, three rails) or arena fence (white square posts, two
// boards) from a to b, with a post at a when asked.
void PaddockFencePart(Model& m, Part& wood, vec3 a, vec3 b, float topA, float topB, bool post);
void ArenaFencePart(Model& m, Part& white, vec3 a, vec3 b, bool post);
void FencePost(Model& m, Part& p, vec3 base, bool arena);
Model FencePaddock();
Model FencePaddockPost();
Model FenceArena();
Model FenceArenaPost();
// A five-bar gate along x from 0 to `length` (posts at both ends) in the current placement.
void GatePart(Model& m, Part& p, Part& iron, float length);
Model Gate(const std::string& name, const std::string& material);
Model HayBaleRound();
Model HayBaleSquare();
Model HayStack();
Model HayRack();
Model WaterTrough();
Model WaterTub();
Model Bucket(const std::string& name, vec3 color, bool painted);
Model Barrel();
Model JumpPole(const std::string& name, vec3 color);
Model JumpStand(const std::string& name, vec3 color);
Model Cavaletti(const std::string& name, vec3 color);
Model FlowerPlanter(const std::string& name, const std::vector<vec3>& colors, uint32_t seed);
Model Rock(const std::string& name, vec3 size, uint32_t seed, int detail = 2);
Model Bridge();
Model Signpost();
Model LampPost();
Model Bench();
Model Wheelbarrow();
Model SaddleRack();
Model Well();

// A leafy tree of `height` and crown `spread` (metres) into `m` (trunk and crown parts).
void BroadleafTree(Model& m, const std::string& bark, const std::string& leaves, float height, float spread,
                   uint32_t seed, int clumps, int detail = 2);
// Appends every part of `src`, placed by `xf`, to the parts of the same names in `dst` (occlusion
// as baked in `src`).
void Merge(Model& dst, const Model& src, const mat4& xf, vec3 tint = vec3(1));
Model TreeOak();
Model TreeLinden();
Model TreeApple();
Model TreePoplar();
Model TreeFir();
// A fir into `m` with the given materials (still ones for tree belts), `detail` 0 for far trees.
void FirTree(Model& m, const std::string& bark, const std::string& needles, float height, int sides);
Model Bush(const std::string& name, uint32_t seed, float size, const std::vector<vec3>& blossoms);
Model Hedge();
Model Reeds(int blades = 26);
// The paddock's apple, coin and gift boxes (rewards.cpp).
Model Apple();
Model Coin();
Model GiftClosed(const std::string& name, vec3 color);
Model GiftOpen(const std::string& name, vec3 color);

// ---- shared building pieces ----

// A hole in a wall: from `u0` to `u1` along the wall, `y0` to `y1` up.
struct Opening {
    float u0, u1, y0, y1;
};

// A straight wall face from `start` along `along` (unit, horizontal) for `length` metres, facing
// `outward`, from `y0` to `y1`, with holes. The holes get reveals `depth` deep into the wall.
void Wall(Model& m, Part& p, vec3 start, vec3 along, vec3 outward, float length, float y0, float y1,
          const std::vector<Opening>& holes, float depth, float cell = 0.9f);
// The triangle of a gable end above `start`..`start + along * length` at height `y`, rising to
// `apex` in the middle, facing `outward`; with a hole (a loft door, a vent) when given.
void Gable(Model& m, Part& p, vec3 start, vec3 along, vec3 outward, float length, float y, float apex,
           const Opening* hole = nullptr);

// A gabled roof whose ridge runs along x at z = `ridgeZ` from x0 to x1 (before overhangs): the
// slopes fall to the eaves at z = ridgeZ -/+ halfSpan, y = eaveY; the ridge is at ridgeY.
struct RoofSpec {
    float x0, x1, ridgeZ, halfSpan, eaveY, ridgeY;
    float eaveOverhang = 0.45f, gableOverhang = 0.35f, thickness = 0.14f;
    bool ridgeCap = true, fascia = true;
};
void GableRoof(Model& m, Part& roof, Part& trim, const RoofSpec& r);

// A window in the wall plane at `center` (on the wall's outer face), facing `outward`: frame,
// glass, cross bars, sill.
void Window(Model& m, Part& frame, Part& glass, vec3 center, vec3 along, vec3 outward, float width, float height,
            bool cross = true);
// A boarded door leaf filling a rectangle (centre on its outer face), with a Z or X brace.
void DoorLeaf(Model& m, Part& leaf, Part& brace, vec3 center, vec3 along, vec3 outward, float width, float height,
              bool xBrace);
// Shutters beside a window.
void Shutters(Model& m, Part& p, vec3 center, vec3 along, vec3 outward, float windowWidth, float height);
// A flower box under a window: box, soil, leaves and blossoms of `colors`.
void FlowerBox(Model& m, vec3 center, vec3 along, vec3 outward, float length, const std::vector<vec3>& colors,
               uint32_t seed);
// A wall lantern (iron with a glowing pane).
void Lantern(Model& m, vec3 at, vec3 outward);

} // namespace sg
