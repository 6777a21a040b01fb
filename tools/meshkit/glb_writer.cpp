// Document -> tinygltf model -> .glb bytes. One binary buffer holds every array: a buffer view
// per vertex attribute and index list, one shared view for all animation keys and bind matrices
// (they are many, and each view costs the reader a JSON object); every piece 4-byte aligned.
// Numbers are written in the shortest form that reads back as the same float. Everything goes in
// document order, so the output depends on nothing but the document.
#include <tiny_gltf.h>

#include <stb/stb_image_write.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/meshkit/meshkit.h"

namespace meshkit {

namespace {

constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;

// The double with the shortest decimal form that is still this float.
double Short(float f) {
    char buf[32];
    // to_chars adds no terminator, hence the explicit zero before strtod. 0.1f turns into the text
    // "0.1" and then the double 0.1; a plain cast would carry 0.10000000149011612 into the JSON.
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    *r.ptr = 0;
    return std::strtod(buf, nullptr);
}

// Collects the model and its single binary buffer. Accessors added with target 0 have no view
// until Finish has run, so Finish must come after the last of them and before the model is
// written.
class Builder {
public:
    tinygltf::Model model;

    Builder() {
        model.buffers.emplace_back();
        model.asset.version = "2.0";
    }

    std::vector<unsigned char>& bytes() { return model.buffers[0].data; }

    // Pads the buffer before appending, not after: with 5 bytes present, three zeros are added and
    // the view starts at offset 8. The padding belongs to no view. The data must not point into
    // the buffer itself, since growing it may move it.
    int AddView(const void* data, size_t size, int target) {
        auto& b = bytes();
        while (b.size() % 4)
            b.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = b.size();
        v.byteLength = size;
        v.target = target;
        const auto* p = static_cast<const unsigned char*>(data);
        b.insert(b.end(), p, p + size);
        model.bufferViews.push_back(v);
        return static_cast<int>(model.bufferViews.size() - 1);
    }

    // Vertex data gets a view of its own; other data (target 0) goes into the shared view.
    int AddAccessor(const void* data, size_t size, int target, int componentType, size_t count, int type,
                    std::vector<double> min = {}, std::vector<double> max = {}) {
        tinygltf::Accessor a;
        if (target != 0) {
            a.bufferView = AddView(data, size, target);
            a.byteOffset = 0;
        } else {
            while (m_shared.size() % 4)
                m_shared.push_back(0);
            // This offset counts from the start of the shared view. Finish places that view on a
            // 4-byte boundary too, so both offsets added together stay aligned.
            a.byteOffset = m_shared.size();
            const auto* p = static_cast<const unsigned char*>(data);
            m_shared.insert(m_shared.end(), p, p + size);
            // Taken before the push_back below, so the size is the index this accessor is about to
            // get.
            m_sharedAccessors.push_back(model.accessors.size());
        }
        a.componentType = componentType;
        a.count = count;
        a.type = type;
        a.minValues = std::move(min);
        a.maxValues = std::move(max);
        model.accessors.push_back(a);
        return static_cast<int>(model.accessors.size() - 1);
    }

    // Writes a list of vectors, matrices or plain floats as raw memory. V must consist of nothing
    // but packed floats, because the component count comes from its size: 12 bytes give 3
    // components, 64 give 16.
    template <class V>
    int AddFloats(const std::vector<V>& values, int target, int type, bool bounds = false) {
        constexpr int n = sizeof(V) / sizeof(float);
        std::vector<double> lo, hi;
        if (bounds && !values.empty()) {
            lo.assign(n, INFINITY);
            hi.assign(n, -INFINITY);
            for (const V& v : values)
                for (int i = 0; i < n; ++i) {
                    // The bounds go into the JSON while the values go into the binary buffer.
                    // Short makes the written bound read back as exactly the float stored there,
                    // so no value falls outside its own range.
                    lo[i] = std::min<double>(lo[i], Short(reinterpret_cast<const float*>(&v)[i]));
                    hi[i] = std::max<double>(hi[i], Short(reinterpret_cast<const float*>(&v)[i]));
                }
        }
        return AddAccessor(values.data(), values.size() * sizeof(V), target, TINYGLTF_COMPONENT_TYPE_FLOAT,
                           values.size(), type, std::move(lo), std::move(hi));
    }

    // Places the shared view once everything else is in.
    void Finish() {
        // A document without skins and clips leaves nothing to share, and an empty view is not
        // valid glTF.
        if (m_shared.empty()) return;
        const int view = AddView(m_shared.data(), m_shared.size(), 0);
        for (size_t a : m_sharedAccessors)
            model.accessors[a].bufferView = view;
    }

private:
    // Bytes of the animation keys and bind matrices, kept apart from the main buffer until Finish
    // so that they end up in one piece.
    std::vector<unsigned char> m_shared;
    // Indices of the accessors that lie in m_shared and still wait for their view number.
    std::vector<size_t> m_sharedAccessors;
};

// Reads n floats in a row from p. Callers pass the address of a vector's first component, so this
// relies on its components lying next to each other.
std::vector<double> D(const float* p, int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Short(p[i]));
    return out;
}

// The result is always false, so a check can store its message and leave in one return statement.
bool Fail(std::string& error, std::string what) {
    error = std::move(what);
    return false;
}

// Refuses a mesh whose arrays do not fit together, before AddMeshes turns them into accessors. The
// message names the mesh by index and name, as names may be empty or repeated.
bool CheckMesh(const Document& doc, const Mesh& m, size_t index, std::string& error) {
    const std::string where = "mesh " + std::to_string(index) + " (" + m.name + "): ";
    const size_t n = m.positions.size();
    if (n == 0) return Fail(error, where + "no vertices");
    // An empty attribute means the mesh does not have it; otherwise there must be one entry per
    // vertex.
    auto sized = [&](size_t s, const char* what) {
        if (s != 0 && s != n)
            return Fail(error, where + what + " has " + std::to_string(s) + " entries for " +
                                   std::to_string(n) + " vertices");
        return true;
    };
    if (!sized(m.normals.size(), "normals") || !sized(m.uvs.size(), "uvs") ||
        !sized(m.colors.size(), "colors") || !sized(m.joints.size(), "joints") ||
        !sized(m.weights.size(), "weights"))
        return false;
    // Both sizes are known to be 0 or n by now, so comparing emptiness is enough to make them
    // equal.
    if (m.joints.empty() != m.weights.empty()) return Fail(error, where + "joints and weights go together");
    if (m.indices.empty() || m.indices.size() % 3)
        return Fail(error, where + "indices are not whole triangles");
    for (uint32_t i : m.indices)
        if (i >= n) return Fail(error, where + "index " + std::to_string(i) + " out of range");
    if (m.coarseIndices.size() % 3) return Fail(error, where + "coarse indices are not whole triangles");
    for (uint32_t i : m.coarseIndices)
        if (i >= n) return Fail(error, where + "coarse index " + std::to_string(i) + " out of range");
    // -1 stands for no material.
    if (m.material < -1 || m.material >= static_cast<int>(doc.materials.size()))
        return Fail(error, where + "material out of range");
    // The positions also become the accessor's min and max in the JSON, which has no way to write
    // infinity or NaN.
    for (const Vec3& p : m.positions)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return Fail(error, where + "a position is not finite");
    return true;
}

// Checks the references a node holds, where -1 means none. It has to pass before CheckSkins, which
// uses the mesh and skin numbers of the nodes as indices without testing them again.
bool CheckTree(const Document& doc, std::string& error) {
    const int count = static_cast<int>(doc.nodes.size());
    for (int i = 0; i < count; ++i) {
        const Node& n = doc.nodes[i];
        const std::string where = "node " + std::to_string(i) + " (" + n.name + "): ";
        if (n.parent < -1 || n.parent >= count || n.parent == i)
            return Fail(error, where + "parent out of range");
        if (n.mesh < -1 || n.mesh >= static_cast<int>(doc.meshes.size()))
            return Fail(error, where + "mesh out of range");
        if (n.skin < -1 || n.skin >= static_cast<int>(doc.skins.size()))
            return Fail(error, where + "skin out of range");
        // The mesh number was tested above, so it can be used as an index once it is known not to
        // be negative.
        if (n.skin >= 0 && (n.mesh < 0 || doc.meshes[n.mesh].joints.empty()))
            return Fail(error, where + "a skinned node needs a mesh with joints");
        // Walking up must end at a root within `count` steps, or the tree has a cycle.
        int steps = 0;
        for (int p = n.parent; p >= 0; p = doc.nodes[p].parent)
            if (++steps > count) return Fail(error, where + "the tree has a cycle");
    }
    return true;
}

// Works in two passes: first each skin by itself, then each skinned node's mesh against the skin
// it is paired with.
bool CheckSkins(const Document& doc, std::string& error) {
    for (size_t s = 0; s < doc.skins.size(); ++s) {
        const Skin& k = doc.skins[s];
        const std::string where = "skin " + std::to_string(s) + " (" + k.name + "): ";
        if (k.joints.empty()) return Fail(error, where + "no joints");
        for (int j : k.joints)
            if (j < 0 || j >= static_cast<int>(doc.nodes.size()))
                return Fail(error, where + "joint out of range");
        // An empty list is allowed; AddSkins then derives the matrices from the nodes.
        if (!k.inverseBind.empty() && k.inverseBind.size() != k.joints.size())
            return Fail(error, where + "one inverse bind matrix per joint");
        if (k.skeleton < -1 || k.skeleton >= static_cast<int>(doc.nodes.size()))
            return Fail(error, where + "skeleton out of range");
    }
    for (size_t i = 0; i < doc.nodes.size(); ++i) {
        const Node& n = doc.nodes[i];
        if (n.skin < 0) continue;
        const size_t joints = doc.skins[n.skin].joints.size();
        // A mesh's joint numbers are positions in the skin's joint list, not node numbers: a skin
        // of 20 joints accepts 0 to 19. The test belongs to the node because one mesh may be used
        // with several skins. Entries with zero weight are tested as well.
        for (const auto& j : doc.meshes[n.mesh].joints)
            for (uint16_t x : j)
                if (x >= joints)
                    return Fail(error, "mesh " + std::to_string(n.mesh) + ": joint " + std::to_string(x) +
                                           " beyond skin " + std::to_string(n.skin));
    }
    return true;
}

bool CheckClips(const Document& doc, std::string& error) {
    for (size_t c = 0; c < doc.clips.size(); ++c) {
        const Clip& clip = doc.clips[c];
        const std::string where = "clip " + std::to_string(c) + " (" + clip.name + "): ";
        if (clip.name.empty()) return Fail(error, where + "a clip needs a name");
        // ClipSettingsJson uses the clip names as JSON keys, so a repeated name would make two
        // entries with the same key.
        for (size_t o = 0; o < c; ++o)
            if (doc.clips[o].name == clip.name) return Fail(error, where + "two clips of that name");
        for (const Channel& ch : clip.channels) {
            if (ch.node < 0 || ch.node >= static_cast<int>(doc.nodes.size()))
                return Fail(error, where + "channel node out of range");
            if (ch.times.empty() || ch.times.size() != ch.values.size())
                return Fail(error, where + "a channel needs one value per key time");
            // Times must be finite, not negative and strictly rising, as glTF asks of sampler
            // input. The keys 0, 0.5, 0.5 fail at the third one.
            for (size_t k = 0; k < ch.times.size(); ++k)
                if (!std::isfinite(ch.times[k]) || ch.times[k] < 0 ||
                    (k > 0 && ch.times[k] <= ch.times[k - 1]))
                    return Fail(error, where + "key times must grow");
        }
    }
    return true;
}

// Receives encoded bytes from stb_image_write; the context is the target vector. It appends, so
// the caller has to empty the vector first.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

// An image that already carries PNG bytes is passed on unchanged, and its width, height and pixels
// are not looked at. Otherwise the pixels must be tightly packed RGBA, four bytes each.
bool EncodeImage(const Image& img, std::vector<uint8_t>& png, std::string& error) {
    if (!img.png.empty()) {
        png = img.png;
        return true;
    }
    // The cast comes first so that the product is computed in size_t. A 40000 x 40000 image needs
    // 6.4 billion bytes, which does not fit an int.
    if (img.width <= 0 || img.height <= 0 ||
        img.rgba.size() != static_cast<size_t>(img.width) * img.height * 4)
        return Fail(error, "image " + img.name + ": pixels do not match its size");
    png.clear();
    if (!stbi_write_png_to_func(AppendBytes, &png, img.width, img.height, 4, img.rgba.data(), img.width * 4))
        return Fail(error, "image " + img.name + ": cannot encode");
    return true;
}

void AddMaterials(const Document& doc, Builder& b) {
    for (const Material& m : doc.materials) {
        tinygltf::Material g;
        g.name = m.name;
        g.pbrMetallicRoughness.baseColorFactor = D(&m.baseColor.x, 4);
        g.pbrMetallicRoughness.metallicFactor = Short(m.metallic);
        g.pbrMetallicRoughness.roughnessFactor = Short(m.roughness);
        // The document's image number can be used as a texture number because AddImages makes one
        // texture per image in the same order.
        if (m.baseColorTexture >= 0) g.pbrMetallicRoughness.baseColorTexture.index = m.baseColorTexture;
        // Black is what glTF assumes when the factor is absent, so it is left out.
        if (m.emissive != Vec3(0)) g.emissiveFactor = D(&m.emissive.x, 3);
        g.alphaMode = m.alphaMode == AlphaMode::Mask    ? "MASK"
                      : m.alphaMode == AlphaMode::Blend ? "BLEND"
                                                        : "OPAQUE";
        g.alphaCutoff = Short(m.alphaCutoff);
        g.doubleSided = m.doubleSided;
        // glTF has no field for this name, so it travels in the material's extras under the key
        // "material".
        if (!m.gameMaterial.empty()) {
            tinygltf::Value::Object extras;
            extras["material"] = tinygltf::Value(m.gameMaterial);
            g.extras = tinygltf::Value(std::move(extras));
        }
        b.model.materials.push_back(g);
    }
}

// Adds one image, one sampler and one texture per document image, so the three lists stay in step
// and share their indices. Skipping an image here would shift the texture numbers already written
// by AddMaterials. Fails if an image cannot be encoded.
bool AddImages(const Document& doc, Builder& b, std::string& error) {
    for (const Image& img : doc.images) {
        std::vector<uint8_t> png;
        if (!EncodeImage(img, png, error)) return false;
        tinygltf::Image g;
        g.name = img.name;
        g.mimeType = "image/png";
        g.bufferView = b.AddView(png.data(), png.size(), 0);
        b.model.images.push_back(g);
        tinygltf::Sampler s;
        s.magFilter = img.smooth ? TINYGLTF_TEXTURE_FILTER_LINEAR : TINYGLTF_TEXTURE_FILTER_NEAREST;
        s.minFilter =
            img.smooth ? TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR : TINYGLTF_TEXTURE_FILTER_NEAREST;
        s.wrapS = s.wrapT = img.repeat ? TINYGLTF_TEXTURE_WRAP_REPEAT : TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
        b.model.samplers.push_back(s);
        tinygltf::Texture t;
        t.name = img.name;
        t.source = t.sampler = static_cast<int>(b.model.images.size() - 1);
        b.model.textures.push_back(t);
    }
    return true;
}

// Each document mesh becomes a glTF mesh with a single primitive, in the same order, so the mesh
// numbers in the nodes stay valid. Optional attributes are left out when their arrays are empty.
void AddMeshes(const Document& doc, Builder& b) {
    for (const Mesh& m : doc.meshes) {
        tinygltf::Primitive p;
        p.mode = TINYGLTF_MODE_TRIANGLES;
        p.material = m.material;
        // glTF requires min and max on positions, hence the bounds flag; the other attributes do
        // without them.
        p.attributes["POSITION"] = b.AddFloats(m.positions, kArrayBuffer, TINYGLTF_TYPE_VEC3, true);
        if (!m.normals.empty()) {
            std::vector<Vec3> n(m.normals);
            // Normals are scaled to unit length on a copy, leaving the document as it was: (3, 0,
            // 4) becomes (0.6, 0, 0.8). One too short to have a direction points up instead of
            // dividing by zero.
            for (Vec3& v : n) {
                float l = glm::length(v);
                v = l > 1e-12f ? v / l : Vec3(0, 1, 0);
            }
            p.attributes["NORMAL"] = b.AddFloats(n, kArrayBuffer, TINYGLTF_TYPE_VEC3);
        }
        if (!m.uvs.empty()) p.attributes["TEXCOORD_0"] = b.AddFloats(m.uvs, kArrayBuffer, TINYGLTF_TYPE_VEC2);
        if (!m.colors.empty())
            p.attributes["COLOR_0"] = b.AddFloats(m.colors, kArrayBuffer, TINYGLTF_TYPE_VEC4);
        if (!m.joints.empty()) {
            // The highest joint number decides the width: up to 255 each number takes one byte,
            // which makes 4 bytes per vertex instead of 8.
            uint16_t top = 0;
            for (const auto& j : m.joints)
                for (uint16_t x : j)
                    top = std::max(top, x);
            if (top < 256) {
                std::vector<uint8_t> j8;
                for (const auto& j : m.joints)
                    for (uint16_t x : j)
                        j8.push_back(static_cast<uint8_t>(x));
                p.attributes["JOINTS_0"] =
                    b.AddAccessor(j8.data(), j8.size(), kArrayBuffer, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                  m.joints.size(), TINYGLTF_TYPE_VEC4);
            } else {
                // The 8 is four 16-bit joint numbers per vertex, copied as they lie in memory.
                p.attributes["JOINTS_0"] = b.AddAccessor(m.joints.data(), m.joints.size() * 8, kArrayBuffer,
                                                         TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                                         m.joints.size(), TINYGLTF_TYPE_VEC4);
            }
            std::vector<Vec4> w(m.weights);
            // glTF wants weights that are not negative and add up to one. (3, 1, -1, 0) is clamped
            // to (3, 1, 0, 0) and becomes (0.75, 0.25, 0, 0). A vertex without any weight follows
            // its first joint fully.
            for (size_t i = 0; i < w.size(); ++i) {
                w[i] = glm::max(w[i], Vec4(0));
                float sum = w[i].x + w[i].y + w[i].z + w[i].w;
                w[i] = sum > 1e-12f ? w[i] / sum : Vec4(1, 0, 0, 0);
            }
            p.attributes["WEIGHTS_0"] = b.AddFloats(w, kArrayBuffer, TINYGLTF_TYPE_VEC4);
        }
        auto indexAccessor = [&](const std::vector<uint32_t>& list) {
            // With 65535 vertices the highest index is 65534. Index 65535 is kept out of the
            // 16-bit form because glTF reserves it as the primitive restart value.
            if (m.positions.size() <= 65535) {
                std::vector<uint16_t> i16(list.begin(), list.end());
                return b.AddAccessor(i16.data(), i16.size() * 2, kElementArrayBuffer,
                                     TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, i16.size(), TINYGLTF_TYPE_SCALAR);
            }
            return b.AddAccessor(list.data(), list.size() * 4, kElementArrayBuffer,
                                 TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, list.size(), TINYGLTF_TYPE_SCALAR);
        };
        p.indices = indexAccessor(m.indices);
        // The coarse list uses the same vertices and is stored as an ordinary accessor. Only its
        // number in the primitive's extras leads to it, so a reader that does not know
        // "coarseIndices" draws the full mesh.
        if (!m.coarseIndices.empty()) {
            tinygltf::Value::Object extras;
            extras["coarseIndices"] = tinygltf::Value(indexAccessor(m.coarseIndices));
            p.extras = tinygltf::Value(std::move(extras));
        }
        tinygltf::Mesh g;
        g.name = m.name;
        g.primitives.push_back(std::move(p));
        b.model.meshes.push_back(std::move(g));
    }
}

// The document stores only each node's parent, while glTF wants lists of children, so every node
// searches all the others for its own. Children and scene roots come out in document order.
// Transforms equal to glTF's defaults are not written.
void AddNodes(const Document& doc, Builder& b) {
    tinygltf::Scene scene;
    for (size_t i = 0; i < doc.nodes.size(); ++i) {
        const Node& n = doc.nodes[i];
        tinygltf::Node g;
        g.name = n.name;
        if (n.translation != Vec3(0)) g.translation = D(&n.translation.x, 3);
        if (n.rotation != Quat(1, 0, 0, 0)) {
            Quat q = glm::normalize(n.rotation);
            // glTF stores quaternions with w last, whereas the Quat constructor above takes w
            // first.
            g.rotation = {Short(q.x), Short(q.y), Short(q.z), Short(q.w)};
        }
        if (n.scale != Vec3(1)) g.scale = D(&n.scale.x, 3);
        g.mesh = n.mesh;
        g.skin = n.skin;
        for (size_t c = 0; c < doc.nodes.size(); ++c)
            if (doc.nodes[c].parent == static_cast<int>(i)) g.children.push_back(static_cast<int>(c));
        if (n.parent < 0) scene.nodes.push_back(static_cast<int>(i));
        b.model.nodes.push_back(std::move(g));
    }
    b.model.scenes.push_back(scene);
    b.model.defaultScene = 0;
}

void AddSkins(const Document& doc, Builder& b) {
    for (const Skin& s : doc.skins) {
        // Without given matrices the nodes' transforms in the document count as the bind pose:
        // each joint's matrix is the inverse of its world matrix. Moving a node before writing
        // therefore changes the binding.
        std::vector<Mat4> ibm = s.inverseBind;
        if (ibm.empty())
            for (int j : s.joints)
                ibm.push_back(glm::inverse(doc.WorldMatrix(j)));
        tinygltf::Skin g;
        g.name = s.name;
        g.joints = s.joints;
        g.skeleton = s.skeleton;
        // Target 0 sends the matrices to the shared view. They can be copied directly, since glm
        // and glTF both store matrices column by column.
        g.inverseBindMatrices = b.AddFloats(ibm, 0, TINYGLTF_TYPE_MAT4);
        b.model.skins.push_back(std::move(g));
    }
}

void AddClips(const Document& doc, Builder& b) {
    for (const Clip& c : doc.clips) {
        tinygltf::Animation a;
        a.name = c.name;
        for (const Channel& ch : c.channels) {
            tinygltf::AnimationSampler s;
            // glTF requires min and max on key times, so the bounds are asked for here.
            s.input = b.AddFloats(ch.times, 0, TINYGLTF_TYPE_SCALAR, true);
            s.interpolation = ch.interpolation == Interpolation::Step ? "STEP" : "LINEAR";
            if (ch.property == Property::Rotation) {
                // Rotation keys are made unit length, with a zero quaternion becoming the
                // identity.
                std::vector<Vec4> q(ch.values);
                for (size_t k = 0; k < q.size(); ++k) {
                    float l = glm::length(q[k]);
                    q[k] = l > 1e-12f ? q[k] / l : Vec4(0, 0, 0, 1);
                    // q and -q are the same rotation, but blending between keys of opposite sign
                    // would take the long way round. The previous key has already been flipped
                    // where needed, so the choice carries through the whole channel: after (0, 0,
                    // 0, 1), a key (0, 0, 0, -1) is written as (0, 0, 0, 1).
                    if (k > 0 && glm::dot(q[k], q[k - 1]) < 0) q[k] = -q[k];
                }
                s.output = b.AddFloats(q, 0, TINYGLTF_TYPE_VEC4);
            } else {
                // Translation and scale use three components; the fourth one of the stored value
                // is dropped.
                std::vector<Vec3> v;
                for (const Vec4& x : ch.values)
                    v.emplace_back(x);
                s.output = b.AddFloats(v, 0, TINYGLTF_TYPE_VEC3);
            }
            a.samplers.push_back(s);
            tinygltf::AnimationChannel g;
            // Each channel has a sampler of its own, the one just added.
            g.sampler = static_cast<int>(a.samplers.size() - 1);
            g.target_node = ch.node;
            g.target_path = ch.property == Property::Rotation      ? "rotation"
                            : ch.property == Property::Translation ? "translation"
                                                                   : "scale";
            a.channels.push_back(g);
        }
        b.model.animations.push_back(std::move(a));
    }
}

// JSON string literal of a text.
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (unsigned char ch : s) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", ch);
            out += buf;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out + "\"";
}

std::string Number(float v) {
    char buf[32];
    // Nine significant digits are enough for a finite float to read back unchanged; 0.1f prints as
    // 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// Leaves a file with the same content untouched, so its modification time stays as well. The
// comparison reads the whole old file into memory.
bool WriteIfChanged(const std::string& path, const void* data, size_t size, std::string& error) {
    {
        // The inner block closes this stream before the same path is opened for writing.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old.size() == size && std::memcmp(old.data(), data, size) == 0) return true;
        }
    }
    std::error_code ec;
    std::filesystem::path p(path);
    // The error code is not examined: if the folder could not be made, opening the file fails and
    // is reported below.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the last bytes, so a write error that appears only then still shows in the
    // test that follows.
    out.close();
    if (!out) return Fail(error, path + ": cannot write");
    return true;
}

} // namespace

// Adds a linear channel and returns the stored one, so the caller can still alter it, for example
// to Step. Quaternions are stored as x, y, z, w, the order AddClips writes. Differing numbers of
// times and values are not noticed here; WriteGlb refuses them.
Channel& Clip::Rotation(int node, std::vector<float> times, const std::vector<Quat>& values) {
    Channel c{node, Property::Rotation, Interpolation::Linear, std::move(times), {}};
    for (const Quat& q : values)
        c.values.emplace_back(q.x, q.y, q.z, q.w);
    channels.push_back(std::move(c));
    return channels.back();
}

// Values are padded with a zero w, because all channels store four components; AddClips takes it
// off again.
Channel& Clip::Translation(int node, std::vector<float> times, const std::vector<Vec3>& values) {
    Channel c{node, Property::Translation, Interpolation::Linear, std::move(times), {}};
    for (const Vec3& v : values)
        c.values.emplace_back(v, 0);
    channels.push_back(std::move(c));
    return channels.back();
}

Channel& Clip::Scale(int node, std::vector<float> times, const std::vector<Vec3>& values) {
    Channel c{node, Property::Scale, Interpolation::Linear, std::move(times), {}};
    for (const Vec3& v : values)
        c.values.emplace_back(v, 0);
    channels.push_back(std::move(c));
    return channels.back();
}

// This and the functions below return the new element's position in its list. Nodes, meshes,
// materials and skins refer to each other by these numbers, so removing or reordering elements
// would break the references.
int Document::AddNode(Node node) {
    nodes.push_back(std::move(node));
    return static_cast<int>(nodes.size() - 1);
}
int Document::AddMesh(Mesh mesh) {
    meshes.push_back(std::move(mesh));
    return static_cast<int>(meshes.size() - 1);
}
int Document::AddMaterial(Material material) {
    materials.push_back(std::move(material));
    return static_cast<int>(materials.size() - 1);
}
int Document::AddImage(Image image) {
    images.push_back(std::move(image));
    return static_cast<int>(images.size() - 1);
}
int Document::AddSkin(Skin skin) {
    skins.push_back(std::move(skin));
    return static_cast<int>(skins.size() - 1);
}

// Climbs from the node to its root, putting each parent's matrix on the left: a child at x = 1
// under a parent scaled by 2 ends up at x = 2. A node number out of range gives the identity. The
// guard ends the walk if the parents form a cycle.
Mat4 Document::WorldMatrix(int node) const {
    Mat4 m(1);
    for (int i = node, guard = 0;
         i >= 0 && i < static_cast<int>(nodes.size()) && guard <= static_cast<int>(nodes.size());
         i = nodes[i].parent, ++guard) {
        const Node& n = nodes[i];
        // Applied to a point from right to left: scale, then rotation, then translation, as glTF
        // defines a node's transform.
        Mat4 local = glm::translate(Mat4(1), n.translation) * glm::mat4_cast(glm::normalize(n.rotation)) *
                     glm::scale(Mat4(1), n.scale);
        m = local * m;
    }
    return m;
}

// The first match wins when names repeat; -1 means there is none.
int Document::FindNode(const std::string& name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// Checks the whole document first, then builds and serialises it. The output is assigned only at
// the very end, so on failure it keeps its old content and the error holds the reason.
bool WriteGlb(const Document& doc, std::vector<uint8_t>& out, std::string& error) {
    if (!CheckTree(doc, error) || !CheckSkins(doc, error) || !CheckClips(doc, error)) return false;
    for (size_t i = 0; i < doc.meshes.size(); ++i)
        if (!CheckMesh(doc, doc.meshes[i], i, error)) return false;
    for (const Material& m : doc.materials)
        if (m.baseColorTexture < -1 || m.baseColorTexture >= static_cast<int>(doc.images.size()))
            return Fail(error, "material " + m.name + ": texture out of range");
    Builder b;
    b.model.asset.generator = doc.generator;
    AddMaterials(doc, b);
    if (!AddImages(doc, b, error)) return false;
    AddMeshes(doc, b);
    AddNodes(doc, b);
    AddSkins(doc, b);
    AddClips(doc, b);
    // The skins and clips above fill the shared view, so it can be placed only after them.
    b.Finish();
    // glTF does not allow a buffer of zero length, so a document without binary data gets none.
    if (b.bytes().empty()) b.model.buffers.clear();
    tinygltf::TinyGLTF writer;
    std::ostringstream stream;
    // The two flags switch pretty printing off and the binary form on.
    if (!writer.WriteGltfSceneToStream(&b.model, stream, false, true))
        return Fail(error, "tinygltf cannot write");
    const std::string s = stream.str();
    out.assign(s.begin(), s.end());
    return true;
}

// Describes looping and events, which glTF animations have no field for, as an object keyed by
// clip name. A clip that neither loops nor has events is left out, so "Once" appears only beside
// events. The result is empty if no clip needs an entry.
std::string ClipSettingsJson(const Document& doc) {
    std::string out;
    for (const Clip& c : doc.clips) {
        if (!c.loop && c.events.empty()) continue;
        // Tests the text rather than the clip number, since earlier clips may have been skipped
        // and the first entry must open the object.
        out += out.empty() ? "{\n" : ",\n";
        out += "  " + Quote(c.name) + ": {\"wrapMode\": " + (c.loop ? "\"Loop\"" : "\"Once\"");
        if (!c.events.empty()) {
            out += ", \"events\": [";
            for (size_t i = 0; i < c.events.size(); ++i) {
                const Event& e = c.events[i];
                out += (i ? ", " : "") + std::string("{\"time\": ") + Number(e.time) +
                       ", \"function\": " + Quote(e.function);
                if (!e.parameter.empty()) out += ", \"parameter\": " + Quote(e.parameter);
                out += "}";
            }
            out += "]";
        }
        out += "}";
    }
    return out.empty() ? out : out + "\n}\n";
}

// Writes the model and, if there are clip settings, a second file beside it: horse.glb goes with
// horse.clips.json. The model comes first, so a failure with the settings leaves the new model in
// place.
bool SaveModel(const Document& doc, const std::string& path, std::string& error) {
    std::vector<uint8_t> glb;
    if (!WriteGlb(doc, glb, error)) return false;
    if (!WriteIfChanged(path, glb.data(), glb.size(), error)) return false;
    std::string settings = ClipSettingsJson(doc);
    if (settings.empty()) return true;
    std::filesystem::path side(path);
    side.replace_extension(".clips.json");
    return WriteIfChanged(side.string(), settings.data(), settings.size(), error);
}

} // namespace meshkit
