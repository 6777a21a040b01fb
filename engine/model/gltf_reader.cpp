// glTF 2.0 binary -> Model. tinygltf parses the JSON; every index, count and byte range it hands
// over is checked here before use, because the files may come from anywhere. A model that breaks a
// rule is refused whole, with the first reason found.
#include <tiny_gltf.h>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

#include <glm/gtx/matrix_decompose.hpp>

#include "engine/data/content.h"
#include "engine/model/model.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Limits far above what the game's models need and low enough that no file can make the game
// allocate without bound.
constexpr size_t kMaxFileBytes = 64u << 20;
// Counts open brackets, so an array inside an object is depth 2. Checked on the raw text, before
// the parser sees it.
constexpr int kMaxJsonDepth = 64;
// The JSON reader builds objects of some hundred bytes for every value before any count can be
// checked: the text's size and number of values are bounded first.
constexpr size_t kMaxJsonBytes = 16u << 20, kMaxJsonValues = 2u << 20;
// NodeDescription calls itself once per level, so this also bounds the stack it needs. A node with
// 99 ancestors passes, one with 100 is refused.
constexpr int kMaxTreeDepth = 100;
// Checked by CheckCounts before any reading starts. The primitive limit applies to the sum over
// all meshes, not to each mesh.
constexpr size_t kMaxNodes = 4096, kMaxMeshes = 1024, kMaxPrimitives = 4096, kMaxMaterials = 256;
// kMaxJoints must stay at 256 or below: ReadWeights stores joint numbers in one byte, so a higher
// joint would be cut to a wrong one.
constexpr size_t kMaxImages = 64, kMaxSkins = 64, kMaxJoints = 256, kMaxClips = 256, kMaxChannels = 8192;
// kMaxVertices bounds one accessor, kMaxTotalVertices the sum over the meshes built. A mesh drawn
// with two skins is built twice and counts twice.
constexpr size_t kMaxVertices = 1u << 20, kMaxIndices = 3u << 20, kMaxTotalVertices = 1u << 20;
// The index total includes the coarse lists. The key total is taken after ReadKeys, so the extra
// keys of stepped channels count too.
constexpr size_t kMaxTotalIndices = 6u << 20, kMaxKeys = 1u << 17, kMaxTotalKeys = 1u << 20;
constexpr int kMaxImageSide = 4096;
// Equals 4096 x 4096, so one picture of the largest allowed size uses up the whole budget of a
// file.
constexpr size_t kMaxTotalPixels = 16u << 20;

// A type of its own lets Model::Parse pass these reasons on as they are, while other exceptions
// get a prefix.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it can end a branch that sets no value, as the choice of track property in
// ReadClips does.
[[noreturn]] void Refuse(const std::string& why) {
    throw Refused(why);
}

// Refuses the file unless the condition holds; the reason is only put together when it fails
// (these checks run for every vertex and key).
#define REFUSE_UNLESS(condition, why)                                                                        \
    do {                                                                                                     \
        if (!(condition)) Refuse(why);                                                                       \
    } while (0)

// Puts the number together byte by byte, so neither the host's byte order nor the alignment of p
// matters. The caller must have made sure that four bytes are there.
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The binary container: header, a JSON chunk, an optional BIN chunk, all inside the file.
void CheckContainer(std::string_view bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    // 12 bytes of file header and 8 of the first chunk's header. Every fixed-offset read up to p +
    // 19 below relies on this check.
    REFUSE_UNLESS(bytes.size() >= 20, "too short for a .glb file");
    REFUSE_UNLESS(std::memcmp(p, "glTF", 4) == 0, "not a .glb file (no glTF header)");
    REFUSE_UNLESS(Le32(p + 4) == 2, "glTF version " + std::to_string(Le32(p + 4)) + " (2 is needed)");
    REFUSE_UNLESS(Le32(p + 8) == bytes.size(), "the header gives " + std::to_string(Le32(p + 8)) +
                                                   " bytes, the file has " + std::to_string(bytes.size()) +
                                                   " (truncated?)");
    // Held in 64 bits so that 20 + jsonLength cannot wrap round for a length near the 32-bit
    // limit.
    const uint64_t jsonLength = Le32(p + 12);
    REFUSE_UNLESS(Le32(p + 16) == 0x4E4F534A, "the first chunk is not JSON");
    REFUSE_UNLESS(jsonLength >= 2 && 20 + jsonLength <= bytes.size(),
                  "the JSON chunk runs past the end of the file");
    // What follows the JSON chunk. A file of 100 bytes with 60 of JSON leaves 20, of which 8 are
    // the next chunk's header, so its data may take up to 12. The check above keeps this from
    // going below zero.
    const uint64_t rest = bytes.size() - 20 - jsonLength;
    if (rest == 0) return;
    REFUSE_UNLESS(rest >= 8, "a broken chunk follows the JSON");
    const uint64_t binLength = Le32(p + 20 + jsonLength);
    REFUSE_UNLESS(Le32(p + 24 + jsonLength) == 0x004E4942, "the second chunk is not binary data");
    REFUSE_UNLESS(binLength <= rest - 8, "the binary chunk runs past the end of the file");
}

// Nesting depth and number of values of JSON text (brackets and commas outside strings), so that
// deep nesting and floods of values are refused before the JSON reader meets them.
struct JsonShape {
    // The deepest nesting met, not the depth at the end of the text.
    int depth = 0;
    // An opening bracket stands for its first element and each comma for one more, so [1,2,3]
    // gives 3. An empty container also counts as 1.
    size_t values = 0;
};
// One pass with no allocation and no recursion, so its own cost grows only with the length of the
// text. It does not check that the JSON is well formed; that is left to the parser.
JsonShape ScanJson(std::string_view text) {
    JsonShape shape;
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        // Inside a string only its end matters. The character after a backslash is passed over, so
        // an escaped quote does not end the string and brackets in names are not counted.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            shape.depth = std::max(shape.depth, ++depth);
            ++shape.values;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ',') {
            ++shape.values;
        }
    }
    return shape;
}

// tinygltf hands images over here: embedded ones (bufferView) are read later through checked
// ranges; data URIs arrive decoded and are kept as they are.
bool KeepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                    const unsigned char* bytes, int size, void*) {
    // as_is marks the data as an encoded picture rather than pixels. Nothing is decoded at this
    // point, so ReadImages can check the dimensions first. Returning true lets the parser go on.
    image->as_is = true;
    if (image->bufferView < 0 && bytes && size > 0) image->image.assign(bytes, bytes + size);
    return true;
}

// No file outside the .glb is ever opened: tinygltf is told every file exists, so that it asks
// to read it and hears the refusal.
bool AnyFileExists(const std::string&, void*) {
    return true;
}
// Hands the path back unchanged, so no variables or home folder in it are filled in.
std::string NoExpand(const std::string& p, void*) {
    return p;
}
// The text added to err is what Model::Parse gives as the reason when the load fails.
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string& p, void*) {
    if (err) *err += "external file \"" + p + "\" refused\n";
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// The standard sRGB curve: a straight piece near black, a power above it. Linear 0.5 becomes about
// 0.735. The clamp comes first because a negative number has no real fractional power.
float Srgb(float linear) {
    linear = std::clamp(linear, 0.0f, 1.0f);
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1 / 2.4f) - 0.055f;
}
// Alpha is coverage, not light, so it is clamped but not put through the curve.
Color SrgbColor(float r, float g, float b, float a) {
    return {Srgb(r), Srgb(g), Srgb(b), std::clamp(a, 0.0f, 1.0f)};
}

// Reads n floats in a row from v. Callers pass the first component of a vector or matrix and rely
// on the components lying next to each other.
bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// glTF's right-handed space into the engine's left-handed one: mirror x.
Vector3 MirrorPoint(Vector3 p) {
    return {-p.x, p.y, p.z};
}
// Mirroring x keeps turns about x and reverses those about y and z: 90 degrees about y becomes
// -90. The constructor takes w first.
Quaternion MirrorRotation(Quaternion q) {
    return {q.w, q.x, -q.y, -q.z};
}
// The mirror is its own inverse, so having it on both sides takes a point into glTF space, applies
// m and comes back. A translation of (1, 2, 3) becomes (-1, 2, 3).
Matrix4 MirrorMatrix(const Matrix4& m) {
    const Matrix4 s = glm::scale(Matrix4(1), Vector3(-1, 1, 1));
    return s * m * s;
}

// "models/horse.glb" gives "horse". A path ending in '/' leaves nothing and gives "model", so the
// root object has a name.
std::string Stem(std::string_view path) {
    size_t slash = path.find_last_of('/');
    std::string_view name = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
    if (name.size() > 4 && name.substr(name.size() - 4) == ".glb") name.remove_suffix(4);
    return std::string(name.empty() ? "model" : name);
}

// Names are path parts in the engine: no '/' inside, never empty.
std::string CleanName(const std::string& raw, const std::string& fallback) {
    // "arm/left" becomes "arm_left". Without this the name would read as two levels when ReadTree
    // joins names into paths.
    std::string s = raw.empty() ? fallback : raw;
    std::replace(s.begin(), s.end(), '/', '_');
    return s;
}

} // namespace

// Reads one parsed glTF document into a Model.
class ModelReader {
public:
    // Keeps references to both models, so they must outlive the reader. The path is copied. One
    // reader serves one Run, since its lists and totals are never cleared.
    ModelReader(const tinygltf::Model& g, Model& m, std::string_view path) : g(g), m(m), path(path) {}

    void Run() {
        // The order matters. Counts come before any work in proportion to them; the tree supplies
        // the paths that skins and clips look up; materials point at the textures made from
        // images. Meshes have no step of their own: NodeDescription builds them as it meets them,
        // which needs the materials and skins in place.
        CheckCounts();
        ReadTree();
        ReadImages();
        ReadMaterials();
        ReadSkins();
        // An extra object above the file's own roots, named after the file. Node paths start below
        // it and do not contain its name.
        json root = {{"name", Stem(path)}};
        ReadClips();
        // Only asked for when there is a clip, because AnimationComponent falls back on the first
        // one.
        if (!m.clips.empty()) root["components"] = json::array({AnimationComponent()});
        json children = json::array();
        for (int r : roots)
            children.push_back(NodeDescription(r));
        if (!children.empty()) root["children"] = std::move(children);
        *m.m_description = std::move(root);
    }

private:
    // A node's position relative to its parent, already in engine space. The defaults are the
    // identity, which glTF means when a part is left out.
    struct Pose {
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1};
    };
    // The three lists run in step, in the order of the glTF joints. The joint numbers stored in
    // vertices point into them.
    struct Skin {
        std::vector<std::string> bones; // paths from the model root
        std::vector<std::string> names; // the joints' own names
        // Already mirrored into engine space; the identity when the file gives none.
        std::vector<Matrix4> inverseBind;
    };

    // ---- accessors ----

    struct Span {
        // Points into the buffers of the parsed document without copying, so a Span is good only
        // while that document lives.
        const uint8_t* data = nullptr;
        // count is in elements; stride is the distance in bytes from the start of one element to
        // the start of the next.
        size_t count = 0, stride = 0;
        int componentType = 0, components = 0;
        // Whether whole numbers stand for fractions, so that an unsigned byte of 255 reads as 1.
        bool normalized = false;
    };

    static size_t ComponentSize(int type) {
        switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            // Access only lets through types its callers list, and those all have a size above, so
            // no element ends up with size 0.
            return 0;
        }
    }

    static int Components(int type) {
        switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        case TINYGLTF_TYPE_MAT4:
            return 16;
        default:
            return 0;
        }
    }

    // The bytes of a buffer view, checked against its buffer.
    std::string_view ViewBytes(int view, const std::string& what) const {
        // The view and its buffer are checked in turn before each is used as an index. glTF marks
        // a missing reference with -1, which is refused here too.
        REFUSE_UNLESS(view >= 0 && size_t(view) < g.bufferViews.size(), what + ": buffer view out of range");
        const tinygltf::BufferView& v = g.bufferViews[size_t(view)];
        REFUSE_UNLESS(v.buffer >= 0 && size_t(v.buffer) < g.buffers.size(), what + ": buffer out of range");
        const auto& data = g.buffers[size_t(v.buffer)].data;
        // Compares the length with what is left after the offset instead of adding the two, since
        // a sum of huge values could wrap and pass.
        REFUSE_UNLESS(v.byteOffset <= data.size() && v.byteLength <= data.size() - v.byteOffset,
                      what + ": buffer view runs past its buffer");
        return {reinterpret_cast<const char*>(data.data()) + v.byteOffset, v.byteLength};
    }

    // A checked view of an accessor whose element type is one of `types` and whose component
    // type is one of `componentTypes`.
    Span Access(int index, const std::string& what, std::initializer_list<int> types,
                std::initializer_list<int> componentTypes, size_t maxCount) const {
        // Everything Component and Index take for granted is settled here: known types, a count of
        // at least one, and all elements inside the view. Those two do no checks of their own.
        REFUSE_UNLESS(index >= 0 && size_t(index) < g.accessors.size(), what + ": accessor out of range");
        const tinygltf::Accessor& a = g.accessors[size_t(index)];
        REFUSE_UNLESS(!a.sparse.isSparse, what + ": sparse accessors are not supported");
        REFUSE_UNLESS(std::find(types.begin(), types.end(), a.type) != types.end(),
                      what + ": wrong element type");
        REFUSE_UNLESS(std::find(componentTypes.begin(), componentTypes.end(), a.componentType) !=
                          componentTypes.end(),
                      what + ": wrong component type");
        // Requiring at least one element also keeps a.count - 1 below from wrapping round.
        REFUSE_UNLESS(a.count > 0 && a.count <= maxCount, what + ": " + std::to_string(a.count) +
                                                              " elements (1.." + std::to_string(maxCount) +
                                                              " allowed)");
        Span s;
        s.componentType = a.componentType;
        s.components = Components(a.type);
        s.normalized = a.normalized;
        s.count = a.count;
        const size_t element = ComponentSize(a.componentType) * size_t(s.components);
        // ViewBytes refuses a bad view number, so it has to run before the same number indexes
        // bufferViews on the next line.
        std::string_view bytes = ViewBytes(a.bufferView, what);
        const size_t viewStride = g.bufferViews[size_t(a.bufferView)].byteStride;
        // A byteStride of 0 means the elements are packed without gaps. A given stride smaller
        // than the element would make elements overlap and is refused.
        s.stride = viewStride ? viewStride : element;
        REFUSE_UNLESS(s.stride >= element && s.stride <= 252 + element, what + ": bad byte stride");
        // The last element must end inside the view.
        REFUSE_UNLESS(a.byteOffset <= bytes.size() && element <= bytes.size() - a.byteOffset &&
                          a.count - 1 <= (bytes.size() - a.byteOffset - element) / s.stride,
                      what + ": accessor runs past its buffer view");
        s.data = reinterpret_cast<const uint8_t*>(bytes.data()) + a.byteOffset;
        return s;
    }

    // i must be below count and c below components. Wider types are copied out with memcpy because
    // the file may place them at any address.
    static float Component(const Span& s, size_t i, int c) {
        const uint8_t* p = s.data + i * s.stride + size_t(c) * ComponentSize(s.componentType);
        switch (s.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return s.normalized ? float(*p) / 255.0f : float(*p);
        case TINYGLTF_COMPONENT_TYPE_BYTE:
            // The signed range has one more step below zero than above: -128 / 127 would be about
            // -1.008, so it is held at -1. Shorts are treated the same way.
            return s.normalized ? std::max(float(int8_t(*p)) / 127.0f, -1.0f) : float(int8_t(*p));
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t u;
            std::memcpy(&u, p, 2);
            return s.normalized ? float(u) / 65535.0f : float(u);
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return s.normalized ? std::max(float(v) / 32767.0f, -1.0f) : float(v);
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t u;
            std::memcpy(&u, p, 4);
            // A float holds whole numbers exactly only up to 2^24, so vertex indices and joints
            // are read through Index instead.
            return float(u);
        }
        default:
            return 0;
        }
    }

    // Reads whole numbers exactly, without going through float. Whatever is not an unsigned byte
    // or short is read as four bytes, so callers must admit only unsigned types.
    static uint32_t Index(const Span& s, size_t i, int c = 0) {
        const uint8_t* p = s.data + i * s.stride + size_t(c) * ComponentSize(s.componentType);
        if (s.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) return *p;
        if (s.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            uint16_t u;
            std::memcpy(&u, p, 2);
            return u;
        }
        uint32_t u;
        std::memcpy(&u, p, 4);
        return u;
    }

    // Every element as a vector of up to four floats, each checked to be finite.
    std::vector<Vector4> Vectors(const Span& s, const std::string& what) const {
        // Components the file does not give keep these defaults, so a three-part colour comes out
        // with alpha 1. A scalar lands in x.
        std::vector<Vector4> out(s.count, Vector4(0, 0, 0, 1));
        for (size_t i = 0; i < s.count; ++i)
            for (int c = 0; c < std::min(s.components, 4); ++c) {
                float v = Component(s, i, c);
                REFUSE_UNLESS(std::isfinite(v), what + ": a value is not a finite number");
                out[i][c] = v;
            }
        return out;
    }

    // ---- the document ----

    void CheckCounts() const {
        // The message gives both the count found and the limit, as in "5000 nodes (at most 4096)".
        auto limit = [](size_t n, size_t max, const char* what) {
            REFUSE_UNLESS(n <= max,
                          std::to_string(n) + " " + what + " (at most " + std::to_string(max) + ")");
        };
        limit(g.nodes.size(), kMaxNodes, "nodes");
        limit(g.meshes.size(), kMaxMeshes, "meshes");
        limit(g.materials.size(), kMaxMaterials, "materials");
        limit(g.images.size(), kMaxImages, "images");
        limit(g.textures.size(), kMaxImages * 4, "textures");
        limit(g.skins.size(), kMaxSkins, "skins");
        limit(g.animations.size(), kMaxClips, "animations");
        // Summed over the file, because many meshes, each with few primitives, would pass a limit
        // per mesh.
        size_t primitives = 0;
        for (const auto& mesh : g.meshes)
            primitives += mesh.primitives.size();
        limit(primitives, kMaxPrimitives, "mesh primitives");
        // Only extensions the file says it cannot do without are refused. Those merely used are
        // ignored, and the model is read without them.
        for (const std::string& e : g.extensionsRequired)
            REFUSE_UNLESS(e == "KHR_materials_unlit", "needs the unsupported extension " + e);
    }

    void ReadTree() {
        const size_t n = g.nodes.size();
        // -1 means no parent. It marks roots, and it lets the loop below notice a second parent.
        parent.assign(n, -1);
        for (size_t i = 0; i < n; ++i)
            for (int c : g.nodes[i].children) {
                REFUSE_UNLESS(c >= 0 && size_t(c) < n, "node " + std::to_string(i) + ": child out of range");
                // Also catches a node that is its own child and one listed twice by the same
                // parent, as its parent is already set the second time.
                REFUSE_UNLESS(size_t(c) != i && parent[size_t(c)] < 0,
                              "node " + std::to_string(c) + " has two parents");
                parent[size_t(c)] = int(i);
            }
        for (size_t i = 0; i < n; ++i) {
            // A walk up from a node inside a cycle never reaches a root. With 3 nodes, a fourth
            // step proves the cycle; in larger files the depth limit may stop the walk first, so
            // no walk gets longer than that limit.
            size_t steps = 0;
            for (int p = parent[i]; p >= 0; p = parent[size_t(p)]) {
                REFUSE_UNLESS(++steps <= n, "the node tree has a cycle");
                REFUSE_UNLESS(steps < size_t(kMaxTreeDepth),
                              "the node tree is deeper than " + std::to_string(kMaxTreeDepth));
            }
        }
        if (!g.scenes.empty()) {
            // A file that names no default scene gets its first one. Nodes that belong only to
            // other scenes are left out of the model.
            const int s = g.defaultScene >= 0 ? g.defaultScene : 0;
            REFUSE_UNLESS(size_t(s) < g.scenes.size(), "default scene out of range");
            for (int r : g.scenes[size_t(s)].nodes) {
                REFUSE_UNLESS(r >= 0 && size_t(r) < n, "scene node out of range");
                REFUSE_UNLESS(parent[size_t(r)] < 0, "scene node " + std::to_string(r) + " is not a root");
                // A root listed twice is kept once; otherwise its whole subtree would be described
                // twice.
                if (std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
            }
        } else {
            // With no scenes in the file, every node without a parent is taken as a root.
            for (size_t i = 0; i < n; ++i)
                if (parent[i] < 0) roots.push_back(int(i));
        }
        // Names and paths of the nodes in the scene; siblings of the same name are told apart.
        names.assign(n, "");
        // An empty path means the node is not in the scene being read. ReadSkins and ReadClips
        // test for exactly that.
        paths.assign(n, "");
        std::vector<int> level = roots;
        auto name = [&](const std::vector<int>& siblings) {
            std::map<std::string, int> seen;
            for (int c : siblings) {
                std::string nm = CleanName(g.nodes[size_t(c)].name, "node" + std::to_string(c));
                // The count starts at 0, so of two siblings called "leg" the first keeps its name
                // and the second becomes "leg_1".
                if (int k = seen[nm]++; k > 0) nm += "_" + std::to_string(k);
                names[size_t(c)] = nm;
                // Uses the parent's finished path, so parents have to be named before their
                // children.
                paths[size_t(c)] = parent[size_t(c)] < 0 ? nm : paths[size_t(parent[size_t(c)])] + "/" + nm;
            }
        };
        name(roots);
        std::vector<int> order = roots;
        // order grows while it is walked, which takes the tree level by level, so a parent's path
        // is ready before its children need it. The loop goes by index because inserting may move
        // the list in memory.
        for (size_t k = 0; k < order.size(); ++k) {
            const auto& children = g.nodes[size_t(order[k])].children;
            name(children);
            order.insert(order.end(), children.begin(), children.end());
        }
        // Only nodes in the scene get a pose, and only their mesh and skin numbers are checked.
        // NodeDescription visits the same nodes and relies on both.
        for (int i : order)
            ReadPose(i);
    }

    void ReadPose(int i) {
        const tinygltf::Node& node = g.nodes[size_t(i)];
        const std::string what = "node " + std::to_string(i);
        Pose p;
        // A node gives its pose either as a matrix or as separate parts. When a matrix is present,
        // the parts are not read.
        if (!node.matrix.empty()) {
            REFUSE_UNLESS(node.matrix.size() == 16, what + ": a matrix has 16 numbers");
            Matrix4 mat;
            // glTF stores matrices column by column, as glm does: number 12 goes to mat[3][0], the
            // x of the translation.
            for (int k = 0; k < 16; ++k)
                mat[k / 4][k % 4] = float(node.matrix[size_t(k)]);
            REFUSE_UNLESS(Finite(&mat[0][0], 16), what + ": matrix is not finite");
            Vector3 skew;
            Vector4 perspective;
            // Mirrored before the split, so the three parts come out in engine space. Skew and
            // perspective are taken out but dropped, as a Pose has no room for them.
            REFUSE_UNLESS(
                glm::decompose(MirrorMatrix(mat), p.scale, p.rotation, p.position, skew, perspective),
                what + ": matrix cannot be split into position, rotation and scale");
            p.rotation = glm::normalize(p.rotation);
        } else {
            REFUSE_UNLESS(node.translation.empty() || node.translation.size() == 3,
                          what + ": translation needs 3 numbers");
            REFUSE_UNLESS(node.rotation.empty() || node.rotation.size() == 4,
                          what + ": rotation needs 4 numbers");
            REFUSE_UNLESS(node.scale.empty() || node.scale.size() == 3, what + ": scale needs 3 numbers");
            if (!node.translation.empty())
                p.position = MirrorPoint(
                    {float(node.translation[0]), float(node.translation[1]), float(node.translation[2])});
            if (!node.rotation.empty()) {
                // glTF gives x, y, z, w, while the constructor takes w first.
                Quaternion q(float(node.rotation[3]), float(node.rotation[0]), float(node.rotation[1]),
                             float(node.rotation[2]));
                // A quaternion of length zero has no direction and would turn into NaN when
                // normalized.
                REFUSE_UNLESS(glm::length(q) > 1e-6f, what + ": rotation is not a rotation");
                p.rotation = MirrorRotation(glm::normalize(q));
            }
            // Scale is the same on either side of the mirror, so it is taken over unchanged.
            if (!node.scale.empty())
                p.scale = {float(node.scale[0]), float(node.scale[1]), float(node.scale[2])};
        }
        // Checked after the conversion, since a double that is finite in the file can become
        // infinite as a float.
        REFUSE_UNLESS(Finite(&p.position.x, 3) && Finite(&p.scale.x, 3) && std::isfinite(p.rotation.w) &&
                          std::isfinite(p.rotation.x) && std::isfinite(p.rotation.y) &&
                          std::isfinite(p.rotation.z),
                      what + ": pose is not finite");
        poses[i] = p;
        // -1 stands for none. These checks let NodeDescription and MeshFor index the mesh and skin
        // lists directly.
        REFUSE_UNLESS(node.mesh >= -1 && node.mesh < int(g.meshes.size()), what + ": mesh out of range");
        REFUSE_UNLESS(node.skin >= -1 && node.skin < int(g.skins.size()), what + ": skin out of range");
    }

    void ReadImages() {
        for (size_t i = 0; i < g.images.size(); ++i) {
            const tinygltf::Image& img = g.images[i];
            const std::string what = "image " + std::to_string(i);
            std::string_view bytes;
            if (img.bufferView >= 0)
                bytes = ViewBytes(img.bufferView, what);
            else {
                REFUSE_UNLESS(img.uri.empty(),
                              what + ": external file \"" + img.uri + "\" refused (only embedded pictures)");
                // The bytes that KeepImageBytes set aside, still encoded as PNG or JPEG.
                bytes = {reinterpret_cast<const char*>(img.image.data()), img.image.size()};
            }
            const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
            // The kind is told by the first bytes, not by what the file declares. The size is
            // tested first, so a short picture is not read past its end.
            const bool png = bytes.size() >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0;
            const bool jpeg = bytes.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
            REFUSE_UNLESS(png || jpeg, what + ": only PNG and JPEG pictures");
            int w = 0, h = 0, c = 0;
            // Reads only the picture's header, so the size limits below apply before any pixels
            // are unpacked.
            REFUSE_UNLESS(stbi_info_from_memory(b, int(bytes.size()), &w, &h, &c) != 0,
                          what + ": not a readable picture");
            REFUSE_UNLESS(w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide,
                          what + ": " + std::to_string(w) + " x " + std::to_string(h) + " pixels (at most " +
                              std::to_string(kMaxImageSide) + " a side)");
            // Adds up over all pictures, because 64 of the largest size would each pass the check
            // per side. With both sides at most 4096, the product cannot overflow.
            totalPixels += size_t(w) * size_t(h);
            REFUSE_UNLESS(totalPixels <= kMaxTotalPixels,
                          "more than " + std::to_string(kMaxTotalPixels) + " pixels");
            // Kept as read until drawn (see Texture::Encoded); the header was checked above.
            auto t = Texture::Encoded(std::string(bytes), w, h);
            // Gives names such as "models/horse.glb#coat", or "#image0" after the path for a
            // picture without a name.
            t->name = path + "#" + CleanName(img.name, "image" + std::to_string(i));
            t->mipmaps = true;
            t->releaseAfterUpload = true;
            // One texture per image, in the same order, so an image number is also an index into
            // m.textures. The sampler loop and TextureOf depend on that.
            m.textures.push_back(t);
        }
        // A sampler belongs to a texture, not to an image: the first texture of an image sets it.
        std::vector<bool> set(m.textures.size(), false);
        for (size_t i = 0; i < g.textures.size(); ++i) {
            const tinygltf::Texture& t = g.textures[i];
            // Every texture's source is checked here, even when it has no sampler, so TextureOf
            // can use it without checking again.
            REFUSE_UNLESS(t.source >= 0 && size_t(t.source) < g.images.size(),
                          "texture " + std::to_string(i) + ": image out of range");
            REFUSE_UNLESS(t.sampler >= -1 && t.sampler < int(g.samplers.size()),
                          "texture " + std::to_string(i) + ": sampler out of range");
            // A texture without a sampler does not claim its image, so a later one that has a
            // sampler can still set it.
            if (set[size_t(t.source)] || t.sampler < 0) continue;
            set[size_t(t.source)] = true;
            const tinygltf::Sampler& s = g.samplers[size_t(t.sampler)];
            Texture& tex = *m.textures[size_t(t.source)];
            // Only the horizontal wrap mode is looked at and used for both directions. Mirrored
            // repeat counts as plain repeat.
            tex.repeat = s.wrapS != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
            tex.smooth = s.magFilter != TINYGLTF_TEXTURE_FILTER_NEAREST;
            // Plain nearest and linear are the two filters without mipmaps. The others, and a
            // sampler that leaves the filter out, keep mipmaps on.
            tex.mipmaps = s.minFilter != TINYGLTF_TEXTURE_FILTER_NEAREST &&
                          s.minFilter != TINYGLTF_TEXTURE_FILTER_LINEAR;
        }
    }

    std::shared_ptr<Texture> TextureOf(int textureIndex, const std::string& what) const {
        // A negative number means the material names no texture, which is allowed. One beyond the
        // end refuses the file.
        if (textureIndex < 0) return nullptr;
        REFUSE_UNLESS(size_t(textureIndex) < g.textures.size(), what + ": texture out of range");
        return m.textures[size_t(g.textures[size_t(textureIndex)].source)];
    }

    void ReadMaterials() {
        for (size_t i = 0; i < g.materials.size(); ++i) {
            const tinygltf::Material& src = g.materials[i];
            const std::string what = "material " + std::to_string(i);
            auto mat = std::make_shared<Material>();
            mat->name = CleanName(src.name, "material" + std::to_string(i));
            const auto& pbr = src.pbrMetallicRoughness;
            // The four numbers are read without further checks below, so the count has to be
            // settled first.
            REFUSE_UNLESS(pbr.baseColorFactor.size() == 4, what + ": base colour needs 4 numbers");
            float f[4];
            for (int k = 0; k < 4; ++k)
                f[k] = float(pbr.baseColorFactor[size_t(k)]);
            REFUSE_UNLESS(Finite(f, 4), what + ": base colour is not finite");
            // The renderer works on stored (sRGB) values, as pictures are; glTF factors are linear.
            mat->color = SrgbColor(f[0], f[1], f[2], f[3]);
            mat->mainTexture = TextureOf(pbr.baseColorTexture.index, what);
            mat->SetFloat("_Metallic", std::clamp(float(pbr.metallicFactor), 0.0f, 1.0f));
            mat->SetFloat("_Roughness", std::clamp(float(pbr.roughnessFactor), 0.0f, 1.0f));
            // Set only when some channel is above zero, so a material that does not glow carries
            // no emission colour at all.
            if (src.emissiveFactor.size() == 3) {
                Color e = SrgbColor(float(src.emissiveFactor[0]), float(src.emissiveFactor[1]),
                                    float(src.emissiveFactor[2]), 1);
                if (e.r > 0 || e.g > 0 || e.b > 0) mat->SetColor("_EmissionColor", e);
            }
            // The third mode, opaque, changes nothing. The cutoff is stored for masked materials
            // only.
            if (src.alphaMode == "BLEND")
                mat->transparent = true;
            else if (src.alphaMode == "MASK")
                mat->SetFloat("_Cutoff", std::clamp(float(src.alphaCutoff), 0.0f, 1.0f));
            if (src.doubleSided) mat->SetFloat("_DoubleSided", 1);
            if (src.extensions.count("KHR_materials_unlit")) mat->shader = ShaderKind::Unlit;
            m.materials.push_back(mat);
            // Adds an entry for every glTF material, empty or not, so that this list and
            // m.materials share their numbering.
            gameMaterials.push_back(GameMaterial(src.extras));
        }
    }

    // A model made for this game may name one of the content's materials in a material's extras
    // ({"material": "Wood"}): its renderers then share that look. Only names inside the content
    // folder are taken.
    static std::string GameMaterial(const tinygltf::Value& extras) {
        // A missing name, one that is not text or one outside the content folder gives an empty
        // string: the material keeps its own look and the file is not refused.
        if (!extras.IsObject() || !extras.Has("material")) return {};
        const tinygltf::Value& v = extras.Get("material");
        if (!v.IsString() || !Content::IsContentPath(v.Get<std::string>())) return {};
        return v.Get<std::string>();
    }

    int DefaultMaterial() {
        // Made on first use and then shared by every primitive without a material. It goes after
        // the file's own materials, so with three of those it gets number 3 and the earlier
        // numbers stay valid.
        if (defaultMaterial < 0) {
            auto mat = std::make_shared<Material>();
            mat->name = "default";
            mat->SetFloat("_Roughness", 1);
            m.materials.push_back(mat);
            defaultMaterial = int(m.materials.size() - 1);
        }
        return defaultMaterial;
    }

    void ReadSkins() {
        for (size_t s = 0; s < g.skins.size(); ++s) {
            const tinygltf::Skin& skin = g.skins[s];
            const std::string what = "skin " + std::to_string(s);
            REFUSE_UNLESS(!skin.joints.empty() && skin.joints.size() <= kMaxJoints,
                          what + ": " + std::to_string(skin.joints.size()) + " joints (1.." +
                              std::to_string(kMaxJoints) + ")");
            Skin out;
            for (int j : skin.joints) {
                REFUSE_UNLESS(j >= 0 && size_t(j) < g.nodes.size(), what + ": joint out of range");
                // Bones are found by path in the finished object tree, and a node outside the
                // scene has no object there.
                REFUSE_UNLESS(!paths[size_t(j)].empty(),
                              what + ": joint node " + std::to_string(j) + " is not in the scene");
                out.bones.push_back(paths[size_t(j)]);
                out.names.push_back(names[size_t(j)]);
            }
            // glTF lets the matrices be left out, and the identity then stands in for each joint.
            out.inverseBind.assign(skin.joints.size(), Matrix4(1));
            if (skin.inverseBindMatrices >= 0) {
                Span sp = Access(skin.inverseBindMatrices, what + " inverse bind matrices",
                                 {TINYGLTF_TYPE_MAT4}, {TINYGLTF_COMPONENT_TYPE_FLOAT}, kMaxJoints);
                // More matrices than joints are accepted; the ones left over are not read.
                REFUSE_UNLESS(sp.count >= skin.joints.size(),
                              what + ": fewer inverse bind matrices than joints");
                for (size_t j = 0; j < skin.joints.size(); ++j) {
                    Matrix4 mat;
                    for (int k = 0; k < 16; ++k)
                        mat[k / 4][k % 4] = Component(sp, j, k);
                    REFUSE_UNLESS(Finite(&mat[0][0], 16), what + ": a matrix is not finite");
                    // The vertices are mirrored too, so bind matrices left in glTF space would
                    // pull the skin out of shape.
                    out.inverseBind[j] = MirrorMatrix(mat);
                }
            }
            skins.push_back(std::move(out));
        }
    }

    // The engine mesh of one primitive as drawn by one skin (-1: rigid); built on first use.
    int MeshFor(int mesh, size_t primitive, int skin) {
        // The skin is part of the key because bind poses and weights are stored in the mesh: one
        // glTF mesh under two skins becomes two engine meshes. Nodes that share both mesh and skin
        // share the result.
        const auto key = std::make_tuple(mesh, primitive, skin);
        if (auto it = built.find(key); it != built.end()) return it->second;
        const tinygltf::Primitive& p = g.meshes[size_t(mesh)].primitives[primitive];
        const std::string meshName = CleanName(g.meshes[size_t(mesh)].name, "mesh" + std::to_string(mesh));
        const std::string what = "mesh " + std::to_string(mesh) + " primitive " + std::to_string(primitive);
        // -1 means the file gave no mode, for which glTF's default is triangles.
        REFUSE_UNLESS(p.mode == -1 || p.mode == TINYGLTF_MODE_TRIANGLES, what + ": only triangles are drawn");
        // Gives the accessor number of an attribute, or -1 when the primitive lacks it.
        auto attr = [&](const char* name) {
            auto it = p.attributes.find(name);
            return it == p.attributes.end() ? -1 : it->second;
        };
        auto out = std::make_shared<Mesh>();
        // The first primitive has the plain name, the next ones "body.1", "body.2" and so on.
        out->name = primitive == 0 ? meshName : meshName + "." + std::to_string(primitive);
        out->releaseAfterUpload = true;
        // glTF draws only the fronts of a material that is not double-sided (the default one too).
        out->doubleSided = p.material >= 0 && size_t(p.material) < g.materials.size() &&
                           g.materials[size_t(p.material)].doubleSided;
        REFUSE_UNLESS(attr("POSITION") >= 0, what + ": no positions");
        Span pos = Access(attr("POSITION"), what + " positions", {TINYGLTF_TYPE_VEC3},
                          {TINYGLTF_COMPONENT_TYPE_FLOAT}, kMaxVertices);
        // Counted before the lists below are allocated, so a file over the limit is refused
        // without taking that memory.
        totalVertices += pos.count;
        REFUSE_UNLESS(totalVertices <= kMaxTotalVertices,
                      "more than " + std::to_string(kMaxTotalVertices) + " vertices");
        const size_t n = pos.count;
        // All attributes are read by the same vertex number, so a list shorter than the positions
        // would be read past its end.
        auto sameCount = [&](const Span& s, const char* name) {
            REFUSE_UNLESS(s.count == n, what + ": " + name + " and positions differ in count");
        };
        std::vector<Vector4> positions = Vectors(pos, what + " positions");
        out->vertices.resize(n);
        for (size_t i = 0; i < n; ++i)
            out->vertices[i].position = MirrorPoint(Vector3(positions[i]));
        constexpr int F = TINYGLTF_COMPONENT_TYPE_FLOAT, UB = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                      US = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, UI = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        if (attr("TEXCOORD_0") >= 0) {
            Span s =
                Access(attr("TEXCOORD_0"), what + " uvs", {TINYGLTF_TYPE_VEC2}, {F, UB, US}, kMaxVertices);
            sameCount(s, "uvs");
            auto uv = Vectors(s, what + " uvs");
            // glTF's v runs down the picture, the engine's up.
            for (size_t i = 0; i < n; ++i)
                out->vertices[i].uv = {uv[i].x, 1 - uv[i].y};
        }
        if (attr("COLOR_0") >= 0) {
            Span s = Access(attr("COLOR_0"), what + " colours", {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4},
                            {F, UB, US}, kMaxVertices);
            sameCount(s, "colours");
            // A colour without alpha gets 1 from Vectors. The values are linear, like material
            // factors, and are converted the same way.
            auto c = Vectors(s, what + " colours");
            out->colors.resize(n);
            for (size_t i = 0; i < n; ++i)
                out->colors[i] = SrgbColor(c[i].x, c[i].y, c[i].z, c[i].w);
        }
        // An index list from an accessor (`list` names it, `one` an entry), counted against the
        // file's total, each index checked against the vertices.
        auto readIndices = [&](int accessor, const std::string& list, const std::string& one, std::vector<uint32_t>& to) {
            Span s = Access(accessor, what + " " + list, {TINYGLTF_TYPE_SCALAR}, {UB, US, UI}, kMaxIndices);
            // Counted before the target list is resized. The normal and the coarse lists of all
            // meshes share this total.
            totalIndices += s.count;
            REFUSE_UNLESS(totalIndices <= kMaxTotalIndices,
                          "more than " + std::to_string(kMaxTotalIndices) + " indices");
            REFUSE_UNLESS(s.count % 3 == 0, what + ": " + list + " are not whole triangles");
            to.resize(s.count);
            for (size_t i = 0; i < s.count; ++i) {
                to[i] = Index(s, i);
                // Later steps such as SmoothNormals index the vertices with these numbers
                // unchecked, so one that is too high has to stop here.
                REFUSE_UNLESS(to[i] < n, what + ": " + one + " beyond " + std::to_string(n) + " vertices (" +
                                             std::to_string(to[i]) + ")");
            }
        };
        std::vector<uint32_t>& idx = out->indices;
        if (p.indices >= 0) {
            readIndices(p.indices, "indices", "index", idx);
        } else {
            // Without an index list, each run of three vertices is a triangle, and plain counting
            // numbers take the list's place.
            REFUSE_UNLESS(n % 3 == 0, what + ": indices are not whole triangles");
            idx.resize(n);
            for (size_t i = 0; i < n; ++i)
                idx[i] = uint32_t(i);
        }
        // Models made for this game may carry coarser triangles over the same vertices.
        if (p.extras.IsObject() && p.extras.Has("coarseIndices")) {
            const tinygltf::Value& v = p.extras.Get("coarseIndices");
            // Only the type is tested here. A number out of range is refused by Access inside
            // readIndices.
            REFUSE_UNLESS(v.IsInt(), what + ": coarseIndices: expected an accessor index");
            readIndices(v.Get<int>(), "coarse indices", "coarse index", out->coarseIndices);
        }
        // Mirroring turns the winding around; turn it back.
        for (auto* list : {&idx, &out->coarseIndices})
            for (size_t t = 0; t + 2 < list->size(); t += 3)
                std::swap((*list)[t + 1], (*list)[t + 2]);
        // Comes after the winding is turned back, because SmoothNormals takes the facing of a
        // triangle from the order of its corners. Run earlier, it would point the normals inwards.
        if (attr("NORMAL") >= 0) {
            Span s = Access(attr("NORMAL"), what + " normals", {TINYGLTF_TYPE_VEC3}, {F}, kMaxVertices);
            sameCount(s, "normals");
            auto nv = Vectors(s, what + " normals");
            for (size_t i = 0; i < n; ++i) {
                Vector3 v = MirrorPoint(Vector3(nv[i]));
                float l = glm::length(v);
                // A normal of length zero cannot be scaled to 1, so it points up instead of
                // turning into NaN.
                out->vertices[i].normal = l > 1e-12f ? v / l : Vector3(0, 1, 0);
            }
        } else {
            SmoothNormals(*out);
        }
        // For a skinned node, missing joints or weights refuse the file. Only the first set of
        // each is read, so a vertex follows at most four joints.
        if (skin >= 0) ReadWeights(*out, p, what, attr("JOINTS_0"), attr("WEIGHTS_0"), skins[size_t(skin)]);
        out->RecalculateBounds();
        m.meshes.push_back(out);
        // This number is what Renderer writes into the description, so meshes must stay in the
        // order they were added.
        const int index = int(m.meshes.size() - 1);
        built[key] = index;
        return index;
    }

    // Adds each triangle's normal to its three corners and then scales the sums to length 1. The
    // cross product is as long as twice the triangle's area, so large triangles count for more.
    // Vertices that no two triangles share end up with flat shading.
    static void SmoothNormals(Mesh& mesh) {
        std::vector<Vector3> acc(mesh.vertices.size(), Vector3(0));
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
            const Vector3 nrm = glm::cross(mesh.vertices[b].position - mesh.vertices[a].position,
                                           mesh.vertices[c].position - mesh.vertices[a].position);
            acc[a] += nrm, acc[b] += nrm, acc[c] += nrm;
        }
        for (size_t i = 0; i < acc.size(); ++i) {
            const float l = glm::length(acc[i]);
            // A vertex used by no triangle, or only by ones without area, has a sum of zero and
            // gets an upward normal.
            mesh.vertices[i].normal = l > 1e-12f ? acc[i] / l : Vector3(0, 1, 0);
        }
    }

    void ReadWeights(Mesh& out, const tinygltf::Primitive&, const std::string& what, int joints, int weights,
                     const Skin& skin) {
        REFUSE_UNLESS(joints >= 0 && weights >= 0, what + ": a skinned mesh needs joints and weights");
        const size_t n = out.vertices.size();
        Span js = Access(joints, what + " joints", {TINYGLTF_TYPE_VEC4},
                         {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                         kMaxVertices);
        Span ws = Access(weights, what + " weights", {TINYGLTF_TYPE_VEC4},
                         {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                          TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                         kMaxVertices);
        REFUSE_UNLESS(js.count == n && ws.count == n,
                      what + ": joints, weights and positions differ in count");
        auto w = Vectors(ws, what + " weights");
        out.boneWeights.resize(n);
        for (size_t i = 0; i < n; ++i) {
            BoneWeight& bw = out.boneWeights[i];
            // Negative weights become 0, so they neither pull the vertex the wrong way nor spoil
            // the sum below.
            Vector4 v = glm::max(w[i], Vector4(0));
            for (int k = 0; k < 4; ++k) {
                const uint32_t j = Index(js, i, k);
                // Files may leave any number in the joint slot of a zero weight. It is replaced by
                // 0 instead of being checked, so such a leftover does not refuse the model.
                if (v[k] <= 0) {
                    bw.joints[size_t(k)] = 0;
                    continue;
                }
                REFUSE_UNLESS(j < skin.bones.size(), what + ": joint " + std::to_string(j) +
                                                         " beyond the skin's " +
                                                         std::to_string(skin.bones.size()));
                // Fits in a byte: the joint is below the skin's joint count, which ReadSkins holds
                // to at most 256.
                bw.joints[size_t(k)] = uint8_t(j);
            }
            // Makes the weights add up to 1: four weights of 0.5 become 0.25 each. A vertex with
            // no weight at all is tied fully to its first slot, which was set to joint 0 above.
            const float sum = v.x + v.y + v.z + v.w;
            bw.weights = sum > 1e-6f ? v / sum : Vector4(1, 0, 0, 0);
        }
        // The bind poses and joint names are copied into the mesh, in the order that the vertices'
        // joint numbers use.
        out.bindposes = skin.inverseBind;
        out.boneNames = skin.names;
        out.RecalculateJointBounds();
    }

    // ---- clips ----

    void ReadClips() {
        // Runs across all clips, so many small animations meet the same limit as one large one.
        size_t totalKeys = 0;
        std::map<std::string, int> seen;
        for (size_t a = 0; a < g.animations.size(); ++a) {
            const tinygltf::Animation& anim = g.animations[a];
            const std::string what = "animation " + std::to_string(a);
            REFUSE_UNLESS(anim.channels.size() <= kMaxChannels, what + ": too many channels");
            auto clip = std::make_shared<AnimationClip>();
            std::string name = CleanName(anim.name, "clip" + std::to_string(a));
            // '#' separates the model's path from the clip's name in references such as
            // "models/horse.glb#walk", so a name must not contain one.
            std::replace(name.begin(), name.end(), '#', '_');
            // A second clip called "walk" becomes "walk_1".
            if (int k = seen[name]++; k > 0) name += "_" + std::to_string(k);
            clip->name = name;
            for (size_t c = 0; c < anim.channels.size(); ++c) {
                const tinygltf::AnimationChannel& ch = anim.channels[c];
                const std::string at = what + " channel " + std::to_string(c);
                if (ch.target_path == "weights") continue; // morph targets are not drawn
                TrackProperty prop;
                if (ch.target_path == "translation")
                    prop = TrackProperty::Position;
                else if (ch.target_path == "rotation")
                    prop = TrackProperty::Rotation;
                else if (ch.target_path == "scale")
                    prop = TrackProperty::Scale;
                else
                    Refuse(at + ": unknown target \"" + ch.target_path + "\"");
                REFUSE_UNLESS(ch.target_node >= 0 && size_t(ch.target_node) < g.nodes.size(),
                              at + ": node out of range");
                // Tracks find their object by path, and a node outside the scene has none.
                REFUSE_UNLESS(!paths[size_t(ch.target_node)].empty(), at + ": node is not in the scene");
                REFUSE_UNLESS(ch.sampler >= 0 && size_t(ch.sampler) < anim.samplers.size(),
                              at + ": sampler out of range");
                const tinygltf::AnimationSampler& s = anim.samplers[size_t(ch.sampler)];
                auto keys = ReadKeys(s, prop, at);
                // Taken after ReadKeys, so this is the number of keys really stored, including
                // those added for stepped channels.
                totalKeys += keys.size();
                REFUSE_UNLESS(totalKeys <= kMaxTotalKeys,
                              "more than " + std::to_string(kMaxTotalKeys) + " animation keys");
                // The path is the one ReadTree built, and NodeDescription names the objects from
                // the same names, so the track meets its object.
                clip->SetTrack(paths[size_t(ch.target_node)], prop, std::move(keys));
            }
            m.clips.push_back(clip);
        }
    }

    // Turns one sampler into pairs of time and value in engine space, in time order. Rotations are
    // stored as x, y, z, w; positions and scales leave w at 0.
    std::vector<std::pair<float, Vector4>> ReadKeys(const tinygltf::AnimationSampler& s, TrackProperty prop,
                                                    const std::string& at) const {
        Span in =
            Access(s.input, at + " times", {TINYGLTF_TYPE_SCALAR}, {TINYGLTF_COMPONENT_TYPE_FLOAT}, kMaxKeys);
        const bool cubic = s.interpolation == "CUBICSPLINE", step = s.interpolation == "STEP";
        REFUSE_UNLESS(cubic || step || s.interpolation == "LINEAR",
                      at + ": unknown interpolation " + s.interpolation);
        const bool rotation = prop == TrackProperty::Rotation;
        // Rotations may come as small whole numbers, while positions and scales must be floats.
        // The limit is three times that of the times because a cubic channel stores a tangent, a
        // value and a second tangent for every key.
        Span out = rotation ? Access(s.output, at + " values", {TINYGLTF_TYPE_VEC4},
                                     {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_BYTE,
                                      TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_SHORT,
                                      TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                                     kMaxKeys * 3)
                            : Access(s.output, at + " values", {TINYGLTF_TYPE_VEC3},
                                     {TINYGLTF_COMPONENT_TYPE_FLOAT}, kMaxKeys * 3);
        // 10 cubic keys need 30 values, 10 linear or stepped ones need 10. Values beyond that are
        // not used.
        REFUSE_UNLESS(out.count >= in.count * (cubic ? 3 : 1), at + ": fewer values than key times");
        auto times = Vectors(in, at + " times");
        auto values = Vectors(out, at + " values");
        std::vector<std::pair<float, Vector4>> keys;
        // Stepped channels get up to two keys for each time: A at 0 and B at 1 become A at 0, A at
        // 0.9999 and B at 1, so blending between keys shows a jump.
        keys.reserve(in.count * (step ? 2 : 1));
        for (size_t k = 0; k < in.count; ++k) {
            const float t = times[k].x;
            // Equal times are allowed; only a step backwards or a negative time is refused.
            REFUSE_UNLESS(t >= 0 && (k == 0 || t >= times[k - 1].x), at + ": key times must not go back");
            // Cubic splines keep their key values (the tangents are dropped).
            Vector4 v = values[cubic ? k * 3 + 1 : k];
            if (rotation) {
                Quaternion q(v.w, v.x, v.y, v.z);
                float l = glm::length(q);
                // A key of length zero becomes the identity here, whereas in a node's pose it
                // refuses the file.
                q = l > 1e-6f ? MirrorRotation(q / l) : Quaternion(1, 0, 0, 0);
                v = {q.x, q.y, q.z, q.w};
                // Neighbouring keys in the same hemisphere, so blending takes the short way.
                if (!keys.empty() && glm::dot(v, keys.back().second) < 0) v = -v;
            } else {
                // A position is mirrored like a vertex; a scale is the same on both sides.
                v = prop == TrackProperty::Position ? Vector4(MirrorPoint(Vector3(v)), 0)
                                                    : Vector4(Vector3(v), 0);
            }
            // A stepped key holds until just before the next one.
            if (step && !keys.empty())
                keys.emplace_back(std::max(keys.back().first, t - 1e-4f), keys.back().second);
            keys.emplace_back(t, v);
        }
        return keys;
    }

    // ---- the description ----

    json AnimationComponent() const {
        // Needs at least one clip, because front() below has no meaning on an empty list; Run
        // checks that.
        json names = json::array();
        std::string first;
        for (const auto& c : m.clips) {
            names.push_back(path + "#" + c->name);
            // A clip called "idle" is the one to start with; failing that, the file's first clip.
            if (c->name == "idle") first = c->name;
        }
        if (first.empty()) first = m.clips.front()->name;
        return {{"type", "Animation"}, {"animations", names}, {"clip", path + "#" + first}};
    }

    json Renderer(int engineMesh, int material, int skin) const {
        // The description names meshes and materials by the model's path and a number, so it holds
        // no pointers to them.
        json r = {{"type", skin >= 0 ? "SkinnedMeshRenderer" : "MeshRenderer"},
                  {"mesh", {{"model", path}, {"mesh", engineMesh}}},
                  {"material", {{"model", path}, {"material", material}}}};
        // The default material has a number past the end of gameMaterials, hence the size test. A
        // content material named by the file takes the place of the model's own.
        if (size_t(material) < gameMaterials.size() && !gameMaterials[size_t(material)].empty())
            r["material"] = gameMaterials[size_t(material)];
        // Paths from the model root, in joint order, to match the joint numbers stored in the
        // mesh.
        if (skin >= 0) r["bones"] = skins[size_t(skin)].bones;
        return r;
    }

    json NodeDescription(int i) {
        const tinygltf::Node& node = g.nodes[size_t(i)];
        // at() finds every node reached here, since ReadTree read a pose for each node of the
        // scene.
        const Pose& p = poses.at(i);
        json d = {{"name", names[size_t(i)]}};
        // Parts that equal the defaults are left out, which keeps the description short.
        if (p.position != Vector3(0)) d["position"] = {p.position.x, p.position.y, p.position.z};
        if (p.rotation != Quaternion(1, 0, 0, 0))
            d["rotation"] = {
                {"x", p.rotation.x}, {"y", p.rotation.y}, {"z", p.rotation.z}, {"w", p.rotation.w}};
        if (p.scale != Vector3(1)) d["scale"] = {p.scale.x, p.scale.y, p.scale.z};
        json children = json::array();
        if (node.mesh >= 0) {
            const auto& prims = g.meshes[size_t(node.mesh)].primitives;
            // A skin needs weights on every primitive; without a skin, weights are ignored.
            for (size_t k = 0; k < prims.size(); ++k) {
                const int material = prims[k].material;
                // Checked before the number goes into the description. -1 is allowed and leads to
                // the default material.
                REFUSE_UNLESS(material >= -1 && material < int(g.materials.size()),
                              "mesh " + std::to_string(node.mesh) + ": material out of range");
                const int mesh = MeshFor(node.mesh, k, node.skin);
                json r = Renderer(mesh, material >= 0 ? material : DefaultMaterial(), node.skin);
                // The first primitive is drawn by the node's own object. Each further one gets a
                // child object such as "body.1", which has no pose of its own and so sits exactly
                // on the node.
                if (k == 0)
                    d["components"] = json::array({r});
                else
                    children.push_back({{"name", names[size_t(i)] + "." + std::to_string(k)},
                                        {"components", json::array({r})}});
            }
        }
        // Goes down the tree by recursion; ReadTree has already ruled out cycles and limited the
        // depth.
        for (int c : node.children)
            children.push_back(NodeDescription(c));
        if (!children.empty()) d["children"] = std::move(children);
        return d;
    }

    const tinygltf::Model& g;
    Model& m;
    std::string path;
    // parent holds one entry per node, -1 for none; roots holds the top nodes of the scene being
    // read.
    std::vector<int> parent, roots;
    // Both are indexed by node number and stay empty for nodes outside the scene.
    std::vector<std::string> names, paths;
    std::map<int, Pose> poses;
    std::vector<Skin> skins;
    // From glTF mesh, primitive and skin to the number of the engine mesh made for them.
    std::map<std::tuple<int, size_t, int>, int> built;
    // Running sums for the whole file, checked as each mesh or picture is read.
    size_t totalVertices = 0, totalIndices = 0, totalPixels = 0;
    // -1 until a primitive without a material asks for one.
    int defaultMaterial = -1;
    std::vector<std::string> gameMaterials; // per glTF material, "" for its own look
};

// Returns the finished model, or null with the reason in error. No exception derived from
// std::exception leaves it, and error is not touched on success.
std::shared_ptr<Model> Model::Parse(std::string_view bytes, std::string_view path, std::string& error,
                                    std::string_view clipSettings) {
    try {
        REFUSE_UNLESS(bytes.size() <= kMaxFileBytes, std::to_string(bytes.size()) + " bytes (at most " +
                                                         std::to_string(kMaxFileBytes) + ")");
        // Has to come first: it proves that the header and the JSON length read below lie inside
        // the file.
        CheckContainer(bytes);
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
        const std::string_view jsonText = bytes.substr(20, Le32(p + 12));
        REFUSE_UNLESS(jsonText.size() <= kMaxJsonBytes,
                      "the JSON part has " + std::to_string(jsonText.size()) + " bytes (at most " +
                          std::to_string(kMaxJsonBytes) + ")");
        // Done on the raw text, because by the time the parser could report a count it would
        // already have built all the values.
        const JsonShape shape = ScanJson(jsonText);
        REFUSE_UNLESS(shape.depth <= kMaxJsonDepth, "the JSON is nested too deeply");
        REFUSE_UNLESS(shape.values <= kMaxJsonValues,
                      "the JSON holds more than " + std::to_string(kMaxJsonValues) + " values");
        tinygltf::TinyGLTF loader;
        // Both sets of callbacks must be in place before the load, as the parser calls them while
        // it reads.
        loader.SetImageLoader(&KeepImageBytes, nullptr);
        loader.SetFsCallbacks({&AnyFileExists, &NoExpand, &NoRead, &NoWrite, nullptr});
        tinygltf::Model g;
        std::string err, warn;
        if (!loader.LoadBinaryFromMemory(&g, &err, &warn, p, static_cast<unsigned int>(bytes.size()), "")) {
            // Messages from the loader, like the one NoRead adds, end in a line break, which is
            // trimmed so the reason fits on one line.
            while (!err.empty() && (err.back() == '\n' || err.back() == ' '))
                err.pop_back();
            Refuse(err.empty() ? "not a readable glTF file" : err);
        }
        // A refusal at any later point drops this model with all it holds, so callers do not see
        // one that is half read.
        auto model = std::make_shared<Model>();
        model->path = std::string(path);
        ModelReader(g, *model, path).Run();
        // Comes after Run, because the clips do not exist before that.
        if (!clipSettings.empty()) ApplyClipSettings(*model, clipSettings);
        return model;
    } catch (const Refused& e) {
        error = e.what();
    } catch (const std::exception& e) {
        // tinygltf's JSON reader and allocations may throw on hostile input too.
        error = std::string("cannot be read: ") + e.what();
    }
    return nullptr;
}

} // namespace engine
