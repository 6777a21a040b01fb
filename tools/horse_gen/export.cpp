/*
 * Packs a finished horse into meshkit documents: HorseDocument for the animal with its optional
 * horn and rider, GearDocument for the tack. Both start with an empty document and add the
 * skeleton first, because mesh skinning and clip channels refer to bones by node index. Images,
 * materials and mesh nodes follow, each using the index returned by the step before. AddClips
 * comes at the end and thins the sampled poses to the keys needed within a tolerance.
 */
#include "tools/horse_gen/export.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace hg {

namespace {

// The joints and weights are pushed in vertex order, so m.skin must run parallel to m.pos. The
// material is an index already returned by the document.
meshkit::Mesh Kit(const Mesh& m, const std::string& name, int material) {
    meshkit::Mesh k;
    k.name = name;
    k.positions = m.pos;
    k.normals = m.nrm;
    k.uvs = m.uv;
    k.material = material;
    k.indices = m.idx;
    // Horses are seen small on the farm and in the paddock: a few millimetres do not show there.
    k.coarseIndices = meshkit::CoarseTriangles(m.pos, m.idx, 0.006f);
    if (!m.color.empty()) k.colors = m.color;
    for (const Skin4& s : m.skin) {
        k.joints.push_back(s.bone);
        k.weights.push_back(vec4(s.weight[0], s.weight[1], s.weight[2], s.weight[3]));
    }
    return k;
}

meshkit::Image KitImage(const Image& img, const std::string& name, bool repeat) {
    meshkit::Image k;
    k.name = name;
    k.width = img.width;
    k.height = img.height;
    k.rgba = img.rgba;
    k.repeat = repeat;
    return k;
}

// A texture of -1 means a plain colour without an image.
int AddMaterial(meshkit::Document& d, const std::string& name, int texture, float roughness, vec4 color = vec4(1),
                float metallic = 0) {
    meshkit::Material m;
    m.name = name;
    m.baseColor = color;
    m.baseColorTexture = texture;
    m.roughness = roughness;
    m.metallic = metallic;
    return d.AddMaterial(m);
}

// Bone i becomes node i; anchors hang below their bones.
int AddSkeleton(meshkit::Document& d, const HorseParts& h, bool anchors) {
    const Skeleton& s = h.skel;
    for (const Bone& b : s.bones) {
        meshkit::Node n;
        n.name = b.name;
        n.parent = b.parent;
        // Bone positions are in model space but a node is placed relative to its parent. With a
        // parent at y = 1.0 and a child at 0.6 the translation is -0.4. Plain subtraction is
        // enough because the bones carry no rest rotation.
        n.translation = b.parent >= 0 ? b.pos - s.bones[size_t(b.parent)].pos : b.pos;
        d.AddNode(n);
    }
    // Anchors come after the whole bone list so that they do not shift the bone numbers.
    if (anchors)
        for (const Anchor& a : Anchors(h)) {
            meshkit::Node n;
            n.name = a.name;
            n.parent = a.bone;
            n.translation = a.pos - s.bones[size_t(a.bone)].pos;
            d.AddNode(n);
        }
    meshkit::Skin skin;
    skin.name = "Horse";
    for (size_t i = 0; i < s.bones.size(); ++i) {
        skin.joints.push_back(int(i));
        // With no rest rotation, undoing the bind pose is only a shift by the negative bone
        // position.
        skin.inverseBind.push_back(glm::translate(mat4(1.0f), -s.bones[i].pos));
    }
    skin.skeleton = 0;
    return d.AddSkin(skin);
}

void AddMeshNode(meshkit::Document& d, const std::string& name, const Mesh& m, int material, int skin) {
    // An empty mesh leaves no node behind, so callers may pass parts the horse lacks.
    if (m.idx.empty()) return;
    meshkit::Node n;
    n.name = name;
    n.mesh = d.AddMesh(Kit(m, name, material));
    n.skin = skin;
    d.AddNode(n);
}

// Angle in radians between two rotations. The absolute value is needed because q and -q are the
// same rotation, and the cap at 1 because rounding can push the dot product just above it, where
// acos gives NaN.
float QuatAngle(quat a, quat b) {
    float d = std::fabs(glm::dot(a, b));
    return 2 * std::acos(std::min(1.0f, d));
}

// Indices of the frames to keep so that straight interpolation between them stays within
// `tol` of every dropped frame.
template <class T, class Err, class Lerp>
std::vector<size_t> Reduce(const std::vector<T>& v, float tol, Err err, Lerp lerp) {
    std::vector<size_t> keep{0};
    size_t last = 0;
    for (size_t i = 2; i < v.size(); ++i) {
        bool ok = true;
        for (size_t j = last + 1; j < i && ok; ++j) {
            float u = float(j - last) / float(i - last);
            ok = err(lerp(v[last], v[i], u), v[j]) <= tol;
        }
        if (!ok) {
            keep.push_back(i - 1);
            last = i - 1;
        }
    }
    // The loop keeps at most the second last frame, so this adds no duplicate. It also preserves
    // the full length of a track that never changes.
    if (v.size() > 1) keep.push_back(v.size() - 1);
    return keep;
}

void AddClips(meshkit::Document& d, const Skeleton& s, const std::vector<ClipData>& clips, bool gearOnly,
              const KeyTolerance& tol) {
    size_t nb = s.bones.size();
    // Bones that any clip moves get a channel in every clip, so switching clips never leaves a
    // bone where the last one put it.
    std::vector<bool> rotates(nb, false), moves(nb, false);
    // Looks at the whole clip list before the gear filter applies, so horse and gear documents
    // built from the same parts animate the same bones.
    for (const ClipData& c : clips)
        for (const Pose& p : c.frames)
            for (size_t b = 0; b < nb; ++b) {
                if (QuatAngle(p.rot[b], quat(1, 0, 0, 0)) > 1e-5f) rotates[b] = true;
                if (glm::length(p.offset[b]) > 1e-6f) moves[b] = true;
            }
    for (const ClipData& c : clips) {
        if (gearOnly && !GearNeedsClip(c.name)) continue;
        meshkit::Clip k;
        k.name = c.name;
        k.loop = c.loop;
        for (const ClipEvent& e : c.events) k.events.push_back({e.time, e.function, e.parameter});
        size_t n = c.frames.size();
        std::vector<float> times(n);
        // Spreads the frames so that the last one falls exactly on the clip's length: five frames
        // over one second lie at 0, 0.25, 0.5, 0.75 and 1.
        for (size_t f = 0; f < n; ++f) times[f] = c.length * float(f) / float(n - 1);
        for (size_t b = 0; b < nb; ++b) {
            if (rotates[b]) {
                std::vector<quat> q(n);
                for (size_t f = 0; f < n; ++f) {
                    q[f] = c.frames[f].rot[b];
                    // Flips the sign where needed so that neighbouring keys lie on the same side
                    // and interpolation takes the short way round. Comparing with the already
                    // corrected previous key carries the choice through the track.
                    if (f > 0 && glm::dot(q[f], q[f - 1]) < 0) q[f] = -q[f];
                }
                auto keep = Reduce(q, tol.angle, QuatAngle, [](quat a, quat bq, float u) { return glm::slerp(a, bq, u); });
                std::vector<float> kt;
                std::vector<quat> kv;
                for (size_t i : keep) kt.push_back(times[i]), kv.push_back(q[i]);
                k.Rotation(int(b), kt, kv);
            }
            if (moves[b]) {
                // The pose holds an offset from rest, while the channel holds the node's complete
                // translation. The rest value must therefore be the same one AddSkeleton gave the
                // node.
                vec3 rest = s.bones[b].parent >= 0 ? s.bones[b].pos - s.bones[size_t(s.bones[b].parent)].pos : s.bones[b].pos;
                std::vector<vec3> p(n);
                for (size_t f = 0; f < n; ++f) p[f] = rest + c.frames[f].offset[b];
                auto keep = Reduce(
                    p, tol.position, [](vec3 a, vec3 bv) { return glm::length(a - bv); },
                    [](vec3 a, vec3 bv, float u) { return glm::mix(a, bv, u); });
                std::vector<float> kt;
                std::vector<vec3> kv;
                for (size_t i : keep) kt.push_back(times[i]), kv.push_back(p[i]);
                k.Translation(int(b), kt, kv);
            }
        }
        d.clips.push_back(std::move(k));
    }
}

} // namespace

meshkit::Document HorseDocument(const HorseParts& h) {
    meshkit::Document d;
    d.generator = "Stallora horse_gen";
    int skin = AddSkeleton(d, h, true);
    const std::string& n = h.breed.name;
    int coatTex = d.AddImage(KitImage(h.coat, n + "_coat", false));
    int eyeTex = d.AddImage(KitImage(h.eye, n + "_eye", false));
    int hairTex = d.AddImage(KitImage(h.hairAtlas, n + "_hair", false));
    int coat = AddMaterial(d, "Coat", coatTex, 0.75f);
    int eye = AddMaterial(d, "Eye", eyeTex, 0.15f);
    int hair = AddMaterial(d, "Hair", hairTex, 0.6f);
    AddMeshNode(d, "Body", h.body, coat, skin);
    AddMeshNode(d, "Eyes", h.eyes, eye, skin);
    AddMeshNode(d, "Hair", h.hair, hair, skin);
    // Tested here as well as in AddMeshNode because the material is an argument and would
    // otherwise be added even without a horn.
    if (!h.horn.idx.empty()) AddMeshNode(d, "Horn", h.horn, AddMaterial(d, "Horn", -1, 0.35f, vec4(1), 0.4f), skin);
    if (!h.rider.idx.empty()) {
        int riderTex = d.AddImage(KitImage(h.riderTex, n + "_rider", false));
        AddMeshNode(d, "Rider", h.rider, AddMaterial(d, "Rider", riderTex, 0.8f), skin);
    }
    AddClips(d, h.skel, h.clips, false, KeyTolerance{});
    return d;
}

// Carries the same bones as the horse document, in the same order but without anchors, and only
// the clips that GearNeedsClip picks. Unlike the horse's own textures, the gear images are set to
// repeat.
meshkit::Document GearDocument(const HorseParts& h) {
    meshkit::Document d;
    d.generator = "Stallora horse_gen";
    int skin = AddSkeleton(d, h, false);
    std::vector<int> images;
    for (size_t i = 0; i < h.gearImages.size(); ++i)
        images.push_back(d.AddImage(KitImage(h.gearImages[i], h.breed.name + "_gear" + std::to_string(i), true)));
    // The lists images and mats translate the positions used in HorseParts into document indices.
    // A negative texture stays -1, but g.material has no such case and must be a valid position in
    // gearMaterials.
    std::vector<int> mats;
    for (const GearMaterial& m : h.gearMaterials)
        mats.push_back(AddMaterial(d, m.name, m.texture >= 0 ? images[size_t(m.texture)] : -1, m.roughness, m.color,
                                   m.metallic));
    for (const GearPiece& g : h.gear) AddMeshNode(d, g.name, g.mesh, mats[size_t(g.material)], skin);
    AddClips(d, h.skel, h.clips, true, KeyTolerance{});
    return d;
}

} // namespace hg
