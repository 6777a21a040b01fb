#pragma once

// Animation of the horse: a pose is described by a few high-level values (body, spine, neck,
// head, ears, jaw, tail, rider, and per leg either where the hoof stands or the joint angles),
// solved into bone rotations with leg inverse kinematics. Gaits move the hooves along stance and
// swing paths so a planted hoof never slides; other clips are key poses blended smoothly.

#include <array>
#include <string>
#include <vector>

#include "tools/horse_gen/skeleton.h"

namespace hg {

// Local rotation and translation offset of every bone (rest pose: identity and zero).
struct Pose {
    std::vector<quat> rot;
    std::vector<vec3> offset;
    explicit Pose(size_t bones = 0) : rot(bones, quat(1, 0, 0, 0)), offset(bones, vec3(0)) {}
};

// World matrices of a pose (model space).
std::vector<mat4> WorldMatrices(const Skeleton& s, const Pose& p);
// Skinning matrices: world * inverse rest.
std::vector<mat4> SkinMatrices(const Skeleton& s, const Pose& p);

struct LegParams {
    bool ik = true;
    // Inverse kinematics: the toe on the ground (model space), the hoof's pitch (radians,
    // positive = toe down / heel up), the pastern's bend against the hoof (positive folds the
    // fetlock), and the knee's (front) or hock's (hind) fold; `abduct` swings the leg outwards.
    vec3 toe{0};
    float hoofPitch = 0, pastern = 0, fold = 0, abduct = 0;
    // Forward kinematics (radians, about the side axis; positive turns a bone's lower end back).
    float upper = 0, middle = 0, lower = 0, pasternFk = 0, hoofFk = 0;
};

struct RiderParams {
    float rise = 0;      // metres up from the seat (rising trot, jump position)
    float lean = 0;      // forward lean of the upper body (radians)
    float sway = 0;      // sideways lean (radians, positive to the horse's left)
    float hands = 0;     // hands forward (radians at the shoulder)
    float headTurn = 0;  // head yaw
    float heel = 0;      // lower legs back (radians)
};

struct PoseParams {
    vec3 body{0};                         // pelvis offset from rest
    float pitch = 0, roll = 0, yaw = 0;   // of the whole body about the pelvis (pitch + = nose down)
    float spinePitch = 0, spineYaw = 0;   // bend spread over loin, back and chest
    float neckPitch = 0, neckYaw = 0;     // spread over the neck (pitch + = head lower)
    float headPitch = 0, headYaw = 0, headRoll = 0;
    float jaw = 0;
    vec2 earL{0}, earR{0};                // x: back (+) / forward (-), y: out (+)
    // Tail: lift (+ raises it), swing (+ to the horse's left) and curl down the chain; `tailWave`
    // adds a travelling swing per bone (set by clips that swish).
    float tailLift = 0, tailSwing = 0, tailCurl = 0;
    std::array<float, 6> tailWave{0, 0, 0, 0, 0, 0};
    float breath = 0;  // 0..1: chest expanded
    std::array<LegParams, 4> legs;
    RiderParams rider;
};

// The standing pose: hooves where the rest pose has them.
PoseParams StandParams(const Skeleton& s);
Pose Solve(const Skeleton& s, const PoseParams& p);
// Where the toe ends up for a solved pose (model space).
vec3 ToePosition(const Skeleton& s, const Pose& p, int leg);

struct ClipEvent {
    float time;
    std::string function, parameter;
};

struct ClipData {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<Pose> frames;  // sampled at `fps`, first at 0, last at `length`
    float fps = 30;
    std::vector<ClipEvent> events;
    // Ground speed the clip is made for (metres per second; negative backwards).
    float speed = 0;
};

// Every clip of the horse model (paddock, riding, care and idle clips).
std::vector<ClipData> BuildClips(const Skeleton& s);
// Only the clips the gear model needs to follow the horse (idle, riding gaits, jump).
bool GearNeedsClip(const std::string& name);

// Gait description, for tests and tools.
struct Gait {
    std::string name;
    float speed;          // m/s
    float period;         // seconds per stride
    std::array<float, 4> touchdown;  // phase (0..1) when each hoof lands (FL, FR, HL, HR)
    std::array<float, 4> duty;       // share of the stride each hoof is on the ground
};
std::vector<Gait> Gaits(const Skeleton& s);

} // namespace hg
