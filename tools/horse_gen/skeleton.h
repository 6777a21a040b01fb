#pragma once

// The horse's bones in the standing rest pose. Every bone's rest rotation is the identity, so a
// bone is its joint position and clips rotate about the model's own axes. Model axes: y up, the
// horse looks along +z, its left side is +x. Units are metres; the origin is on the ground under
// the middle of the body.

#include <string>
#include <string_view>
#include <vector>

#include "tools/horse_gen/breed.h"

namespace hg {

struct Bone {
    std::string name;
    int parent = -1;
    vec3 pos{0};  // joint position, rest pose, model space
    vec3 end{0};  // where the bone's shape ends (its main child's joint, or its tip)
};

// The joints of one leg, top to bottom; `toe` is the front of the hoof on the ground.
struct LegChain {
    int upper = -1, middle = -1, lower = -1;  // humerus/femur, forearm/gaskin, cannon
    int top = -1;                             // scapula or pelvis joint above the chain
    int pastern = -1, hoof = -1;
    bool front = false;
    float side = 1;  // +1 left, -1 right
    vec3 toe{0}, heel{0};
};

struct Skeleton {
    std::vector<Bone> bones;
    float scale = 1;  // metres per unit of the reference horse (withers 1.6 m)
    LegChain legs[4];  // fore left, fore right, hind left, hind right
    // Landmarks of the rest pose.
    vec3 withers{0}, croup{0}, poll{0}, muzzle{0}, tailRoot{0};
    vec3 eye[2]{vec3(0), vec3(0)};  // left, right: centre of the eyeball
    float eyeRadius = 0.02f;
    vec3 headDir{0, -0.7f, 0.7f};   // poll towards muzzle, unit
    vec3 earTip[2]{vec3(0), vec3(0)};
    vec3 hornBase{0}, hornTip{0};

    int Find(std::string_view name) const;
    // Index of a bone that must exist; throws naming it otherwise.
    int Need(std::string_view name) const;
    int Add(std::string name, int parent, vec3 pos, vec3 end);
    // True when bone `b` is `ancestor` or below it.
    bool IsBelow(int b, int ancestor) const;
};

// Joint names of the legs (index: 0 FL, 1 FR, 2 HL, 3 HR).
extern const char* const kLegNames[4];

Skeleton BuildSkeleton(const Breed& breed);

} // namespace hg
