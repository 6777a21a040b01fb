#pragma once

// meshkit: builds models in memory and writes them as deterministic glTF 2.0 binaries (.glb) for
// the game's content tools and tests. The same document always gives the same bytes.
//
// Space: glTF's own, right-handed, metres, +Y up, the model's front facing +Z (so +X is the
// model's left). The game's loader mirrors X into its left-handed world, where the model still
// faces +Z.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace meshkit {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Triangles with per-vertex attributes. Every attribute that is not empty must have one entry
// per position. Joints index the skin's joint list (not nodes); weights are normalised on write.
struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;    // (0, 0) is the picture's top left corner, as in glTF
    std::vector<Vec4> colors; // linear RGBA, multiplied with the material's colour
    std::vector<std::array<uint16_t, 4>> joints;
    std::vector<Vec4> weights;
    std::vector<uint32_t> indices; // three per triangle, counter-clockwise seen from outside
    // Fewer triangles over the same vertices, which the game draws where the mesh is small on
    // screen (written as the primitive's extras "coarseIndices"); empty for none.
    std::vector<uint32_t> coarseIndices;
    int material = -1;             // index into Document::materials, -1 for the default look
};

// A picture stored inside the file as PNG: either RGBA pixels (encoded here) or ready PNG bytes.
struct Image {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // width * height * 4, top row first
    std::vector<uint8_t> png;  // used as is when not empty
    bool repeat = true;        // wrap (true) or clamp at the edges
    bool smooth = true;        // linear with mipmaps (true) or nearest
};

enum class AlphaMode { Opaque, Mask, Blend };

struct Material {
    std::string name;
    Vec4 baseColor{1, 1, 1, 1}; // linear
    int baseColorTexture = -1;  // index into Document::images
    float metallic = 0;
    float roughness = 0.8f;
    Vec3 emissive{0, 0, 0};
    AlphaMode alphaMode = AlphaMode::Opaque;
    float alphaCutoff = 0.5f; // with AlphaMode::Mask: texels below are not drawn (hair cards)
    bool doubleSided = false;
    // A material of the game's content to draw with instead ("Wood" is content/materials/Wood.json),
    // so many models share one look; written as the material's extras. The fields above stay
    // the look for other viewers.
    std::string gameMaterial;
};

// One object of the tree. Its pose is relative to its parent.
struct Node {
    std::string name; // names path lookups in the game ("Armature/Hips/Spine"); keep them unique
    int parent = -1;  // index into Document::nodes, -1 for a root
    Vec3 translation{0, 0, 0};
    Quat rotation{1, 0, 0, 0}; // glm order: w, x, y, z
    Vec3 scale{1, 1, 1};
    int mesh = -1; // index into Document::meshes
    int skin = -1; // index into Document::skins (the node then needs a mesh with joints)
};

// Joints of a skinned mesh. Without inverse bind matrices, they are taken from the joints' rest
// pose (the inverse of each joint's world matrix), so meshes are modelled in rest pose.
struct Skin {
    std::string name;
    std::vector<int> joints; // node indices
    std::vector<Mat4> inverseBind;
    int skeleton = -1; // common root node, optional
};

enum class Property { Translation, Rotation, Scale };
enum class Interpolation { Linear, Step };

// Keys of one property of one node. Values: xyz for translation and scale, quaternion xyzw for
// rotation (the writer keeps neighbouring rotations in the same hemisphere).
struct Channel {
    int node = -1;
    Property property = Property::Rotation;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times; // seconds, increasing
    std::vector<Vec4> values;
};

// A named operation the game calls on the animated object when playback passes `time`.
struct Event {
    float time = 0;
    std::string function;
    std::string parameter;
};

// An animation clip. `loop` and `events` are not part of glTF: they go to the clip settings file
// beside the model ("<name>.clips.json"), which the game reads with it.
struct Clip {
    std::string name;
    std::vector<Channel> channels;
    bool loop = false;
    std::vector<Event> events;

    // Helpers that append one channel.
    Channel& Rotation(int node, std::vector<float> times, const std::vector<Quat>& values);
    Channel& Translation(int node, std::vector<float> times, const std::vector<Vec3>& values);
    Channel& Scale(int node, std::vector<float> times, const std::vector<Vec3>& values);
};

struct Document {
    std::string generator = "Stallora meshkit";
    std::vector<Node> nodes;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::vector<Image> images;
    std::vector<Skin> skins;
    std::vector<Clip> clips;

    // Appends and returns the index.
    int AddNode(Node node);
    int AddMesh(Mesh mesh);
    int AddMaterial(Material material);
    int AddImage(Image image);
    int AddSkin(Skin skin);
    // The node's matrix in model space (its parents' poses applied).
    Mat4 WorldMatrix(int node) const;
    // Index of the node with this name, or -1.
    int FindNode(const std::string& name) const;
};

// The .glb bytes of a document; false with a reason when the document is inconsistent (an
// attribute of the wrong length, an index out of range, a cycle in the tree...).
bool WriteGlb(const Document& doc, std::vector<uint8_t>& out, std::string& error);
// The clip settings file of a document (JSON text), or "" when no clip loops or has events.
std::string ClipSettingsJson(const Document& doc);
// Coarse triangles for Mesh::coarseIndices: about a quarter of `indices` over the same vertices,
// moving no surface by more than `maxError` metres. Empty when the mesh has fewer than
// `minTriangles` triangles or would keep most of them (a second set would gain little).
std::vector<uint32_t> CoarseTriangles(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices,
                                      float maxError, size_t minTriangles = 2500);

// Writes path (".glb") and, when there is something to say, its clip settings file beside it.
// Files whose bytes would not change are left untouched. False with a reason on failure.
bool SaveModel(const Document& doc, const std::string& path, std::string& error);

} // namespace meshkit
