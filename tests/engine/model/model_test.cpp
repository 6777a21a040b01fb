// glTF models: reading (space, skins, materials, clips), refusing bad files, templates built
// from them, their clips in the Animation player and the Animator, and skinned poses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/data/content.h"
#include "engine/platform/storage.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/data/resources.h"
#include "engine/model/model.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "support/test_world.h"
#include "tools/meshkit/sample_models.h"
#include "tools/meshkit/shapes.h"

using namespace engine;
using nlohmann::json;

namespace {

// Serialises a meshkit document to .glb bytes in memory, so the tests need no file on disk. A
// failed write is reported with EXPECT, because a function that returns a value can't use ASSERT;
// the caller then goes on with whatever bytes were written.
std::string Bytes(const meshkit::Document& doc) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(meshkit::WriteGlb(doc, out, error)) << error;
    return {out.begin(), out.end()};
}

// The fixed path matters to what the tests expect: the root node's name "test" and clip references
// such as "models/test.glb#bend" are derived from it. The settings argument is the JSON text of
// clip settings; left empty, the clips come from the model bytes alone. On refusal the result is
// null and the reason is in error.
std::shared_ptr<Model> Read(const std::string& bytes, std::string& error, std::string_view settings = {}) {
    return Model::Parse(bytes, "models/test.glb", error, settings);
}

// A .glb taken apart into its JSON and binary chunk, to be spoiled and put together again.
struct Glb {
    json doc;
    std::string bin;

    // Relies on well-formed input with the JSON chunk first. The file header takes 12 bytes and a
    // chunk header 8, so the JSON length sits at offset 12 and the text starts at 20. The binary
    // data starts another 8 bytes after the text, past its own chunk header; without such a chunk
    // bin stays empty.
    explicit Glb(const std::string& bytes) {
        uint32_t jsonLength = 0;
        std::memcpy(&jsonLength, bytes.data() + 12, 4);
        doc = json::parse(bytes.substr(20, jsonLength));
        if (bytes.size() > 20 + jsonLength + 8) bin = bytes.substr(20 + jsonLength + 8);
    }
    // Rebuilds the lengths from the edited parts, so that a spoiled file is still a sound
    // container and is refused for the fault put into it. Chunks must be multiples of four bytes:
    // JSON is padded with spaces, which a parser skips, and binary data with zeros. For example,
    // 101 bytes of JSON and 10 of binary become 104 and 12, and the total written is 12 + 8 + 104
    // + 8 + 12 = 144.
    std::string Pack() const {
        std::string j = doc.dump();
        while (j.size() % 4)
            j += ' ';
        std::string b = bin;
        while (b.size() % 4)
            b += '\0';
        std::string out = "glTF";
        // Copies the number in the host's byte order. The format is little-endian, so this holds
        // on little-endian machines, as does the memcpy in the constructor.
        auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
        u32(2);
        u32(static_cast<uint32_t>(12 + 8 + j.size() + (b.empty() ? 0 : 8 + b.size())));
        u32(static_cast<uint32_t>(j.size()));
        u32(0x4E4F534A);
        out += j;
        if (!b.empty()) {
            u32(static_cast<uint32_t>(b.size()));
            u32(0x004E4942);
            out += b;
        }
        return out;
    }
};

// Keeps the calls made by animation events in the order they arrive, with the event's string
// argument appended for footfalls, so a test can compare the list as a whole.
class FootfallLog : public Component {
public:
    std::vector<std::string> calls;
    void OnFootfall(std::string leg) { calls.push_back("OnFootfall " + leg); }
    void OnShake() { calls.push_back("OnShake"); }
};
// Clip events name their functions as strings; registering the methods under those names is what
// lets an event reach them. A name here must match the one in the clip settings.
STALLORA_REFLECT(FootfallLog) {
    t.Op("OnFootfall", &FootfallLog::OnFootfall);
    t.Op("OnShake", &FootfallLog::OnShake);
}

class ModelTest : public stallora_test::TestWorld {
protected:
    // An object built from the sample animal's template, alive in the world.
    GameObject* Critter() {
        // Returns null after a recorded failure if the template can't be loaded, so callers check
        // the result with ASSERT before using it.
        GameObject* tmpl = Resources::Load("models/samples/critter.glb");
        EXPECT_NE(tmpl, nullptr);
        return tmpl ? Instantiate(tmpl) : nullptr;
    }
    // The path is relative to g and leaves out g's own name. Null means that no descendant
    // matches, which some tests check for.
    static Transform* Part(GameObject* g, const std::string& path) { return g->transform().Find(path); }
};

} // namespace

// Parses a tiny two-joint bar and compares the result with the document it came from, following
// the change from glTF's space to the engine's through positions, winding, texture coordinates,
// bind poses and animated turns.
TEST_F(ModelTest, ReadsSpaceSkinMaterialsAndClipsOfAMeshkitModel) {
    std::string error;
    auto m = Read(Bytes(meshkit::SampleTinySkinned()), error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->meshes.size(), 1u);
    const Mesh& bar = *m->meshes[0];
    ASSERT_TRUE(bar.skinned());
    EXPECT_EQ(bar.bindposes.size(), 2u);
    EXPECT_EQ(bar.boneWeights.size(), bar.vertices.size());
    // Mirrored in x, winding kept outward: every triangle's face normal agrees with its vertices'.
    for (size_t t = 0; t < bar.indices.size(); t += 3) {
        const Vertex &a = bar.vertices[bar.indices[t]], &b = bar.vertices[bar.indices[t + 1]],
                     &c = bar.vertices[bar.indices[t + 2]];
        Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
        // A triangle with almost no area has no usable face normal, so its direction isn't tested.
        // For the rest a positive dot product with the summed vertex normals means the winding
        // faces outward; mirroring x without swapping two indices would turn the sign.
        if (glm::length(face) > 1e-6f) {
            EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0) << t;
        }
    }
    // glTF's v runs down the picture; the engine's up.
    meshkit::Document doc = meshkit::SampleTinySkinned();
    EXPECT_TRUE(bar.coarseIndices.empty());
    // Coarse triangles come over the same vertices, their winding turned like the full ones'.
    doc.meshes[0].coarseIndices.assign(doc.meshes[0].indices.begin(), doc.meshes[0].indices.begin() + 6);
    auto coarse = Read(Bytes(doc), error);
    ASSERT_TRUE(coarse) << error;
    EXPECT_EQ(coarse->meshes[0]->coarseIndices, std::vector<uint32_t>(bar.indices.begin(), bar.indices.begin() + 6));
    // Only the fronts are drawn unless the material is double-sided.
    EXPECT_FALSE(bar.doubleSided);
    // The same document is changed and read again, while bar still belongs to the first model, so
    // the earlier result is unaffected and serves as the reference below.
    doc.materials[size_t(doc.meshes[0].material)].doubleSided = true;
    auto twoSided = Read(Bytes(doc), error);
    ASSERT_TRUE(twoSided) << error;
    EXPECT_TRUE(twoSided->meshes[0]->doubleSided);
    EXPECT_FLOAT_EQ(bar.vertices[0].position.x, -doc.meshes[0].positions[0].x);
    // A v of 0.25 in the file, for instance, becomes 0.75 here.
    EXPECT_FLOAT_EQ(bar.vertices[0].uv.y, 1 - doc.meshes[0].uvs[0].y);
    // The tip joint's bind pose undoes its rest offset of 0.5 up.
    EXPECT_NEAR(glm::length(Vector3(bar.bindposes[1] * Vector4(0, 0.5f, 0, 1))), 0, 1e-5);

    ASSERT_EQ(m->textures.size(), 1u);
    EXPECT_EQ(m->textures[0]->width(), 4);
    EXPECT_TRUE(m->textures[0]->mipmaps);
    EXPECT_TRUE(m->textures[0]->repeat);
    EXPECT_TRUE(m->textures[0]->pixelsEncoded()) << "decoded when first drawn, not when read";
    ASSERT_EQ(m->materials.size(), 1u);
    EXPECT_EQ(m->materials[0]->mainTexture, m->textures[0]);

    ASSERT_EQ(m->clips.size(), 1u);
    const AnimationClip& bend = *m->clips[0];
    EXPECT_EQ(bend.name, "bend");
    EXPECT_FLOAT_EQ(bend.length, 1);
    ASSERT_EQ(bend.tracks.size(), 1u);
    // Tracks address nodes by path below the model's root, the object that carries the Animation,
    // so the root's own name isn't part of it.
    EXPECT_EQ(bend.tracks[0].path, "Root/Tip");
    // A turn about +z in glTF's space is one about -z in the mirrored one.
    Vector4 q = bend.tracks[0].Evaluate(0.5f);
    EXPECT_LT(q.z, -0.3f);

    // The description: root named after the file, an Animation, the nodes with the renderer.
    const json& d = m->description();
    EXPECT_EQ(d["name"], "test");
    EXPECT_EQ(d["components"][0]["type"], "Animation");
    EXPECT_EQ(d["components"][0]["clip"], "models/test.glb#bend");
    EXPECT_EQ(d["children"][1]["name"], "Bar");
    EXPECT_EQ(d["children"][1]["components"][0]["type"], "SkinnedMeshRenderer");
    // Bones are listed by path in the skin's joint order. That order has to be kept, since vertex
    // weights and bind poses refer to joints by index.
    EXPECT_EQ(d["children"][1]["components"][0]["bones"], json({"Root", "Root/Tip"}));
}

// One material with an alpha cutoff and one that blends. A cutoff material counts as opaque,
// because its pixels are either kept or dropped; only the blended one is transparent.
TEST_F(ModelTest, MaterialsCarryCutoffTransparencyAndColourSpace) {
    meshkit::Document doc = meshkit::SampleTinySkinned();
    doc.materials[0].baseColor = {0.5f, 0.2f, 0.0f, 1};
    doc.materials[0].alphaMode = meshkit::AlphaMode::Mask;
    doc.materials[0].alphaCutoff = 0.3f;
    meshkit::Material glass;
    glass.alphaMode = meshkit::AlphaMode::Blend;
    glass.baseColor.w = 0.4f;
    glass.doubleSided = true;
    doc.AddMaterial(glass);
    std::string error;
    auto m = Read(Bytes(doc), error);
    ASSERT_TRUE(m) << error;
    const Material& hair = *m->materials[0];
    EXPECT_FLOAT_EQ(hair.GetFloat("_Cutoff"), 0.3f);
    EXPECT_FALSE(hair.IsTransparent());
    // Linear 0.5 is stored as about 0.735.
    EXPECT_NEAR(hair.color.r, 0.735f, 0.002f);
    EXPECT_NEAR(hair.GetFloat("_Roughness"), 0.8f, 1e-6f);
    EXPECT_TRUE(m->materials[1]->IsTransparent());
    EXPECT_EQ(m->materials[1]->GetFloat("_DoubleSided"), 1);
}

// Each case starts from the same good file, spoils one aspect of it and names a piece of the
// expected error. Matching the reason as well as the refusal shows that the intended check fired
// and not some other one that happened to come first.
TEST_F(ModelTest, RefusesBrokenAndHostileFiles) {
    const std::string good = Bytes(meshkit::SampleTinySkinned());
    struct Case {
        const char* what;
        // A plain function pointer, which lambdas without captures convert to; a case therefore
        // gets everything it needs from the good bytes passed in.
        std::string (*spoil)(const std::string&);
        const char* reason;
    } cases[] = {
        {"empty", [](const std::string&) { return std::string(); }, "too short"},
        {"not a glb",
         [](const std::string&) { return std::string("{\"asset\":{\"version\":\"2.0\"}} padding"); },
         "no glTF header"},
        {"truncated", [](const std::string& b) { return b.substr(0, b.size() - 100); }, "truncated"},
        {"chunk past the end",
         [](const std::string& b) {
             std::string s = b;
             // Overwrites the JSON chunk's length in place, without Pack, which would compute a
             // correct length again.
             uint32_t big = 0x7fffffff;
             std::memcpy(s.data() + 12, &big, 4);
             return s;
         },
         "JSON chunk"},
        {"deep nesting",
         [](const std::string& b) {
             Glb g(b);
             json deep = json::array();
             for (int i = 0; i < 200; ++i)
                 deep = json::array({deep});
             g.doc["extras"] = deep;
             return g.Pack();
         },
         "nested"},
        {"flood of values",
         [](const std::string& b) {
             Glb g(b);
             g.doc["extras"] = json::array();
             // 3 << 20 is 3,145,728 zeros in one flat array, so the limit on the number of values
             // is reached without deep nesting.
             g.doc["extras"].get_ref<json::array_t&>().resize(3u << 20, 0);
             return g.Pack();
         },
         "values"},
        {"deep tree",
         [](const std::string& b) {
             Glb g(b);
             for (int i = 0; i < 150; ++i) {
                 // Links the last node to the one appended on the next line, whose index equals
                 // the present size. With 3 nodes, node 2 gets child 3 and then node 3 is added,
                 // and so on for 150 levels. All indices are valid at the end, so only the depth
                 // is wrong.
                 g.doc["nodes"].back()["children"] = {g.doc["nodes"].size()};
                 g.doc["nodes"].push_back({{"name", "n" + std::to_string(i)}});
             }
             return g.Pack();
         },
         "deeper than"},
        {"huge count",
         [](const std::string& b) {
             Glb g(b);
             // The count is far more than the data can hold but still fits a signed 32-bit
             // integer, so it's refused as a number of elements and not as an unreadable number.
             g.doc["accessors"][0]["count"] = 2000000000;
             return g.Pack();
         },
         "elements"},
        {"accessor past its view",
         [](const std::string& b) {
             Glb g(b);
             g.doc["accessors"][0]["byteOffset"] = 4000;
             return g.Pack();
         },
         "runs past"},
        {"view past its buffer",
         [](const std::string& b) {
             Glb g(b);
             g.doc["bufferViews"][0]["byteLength"] = 1 << 20;
             return g.Pack();
         },
         "runs past its buffer"},
        {"index past the vertices",
         [](const std::string& b) {
             Glb g(b);
             int pos = g.doc["meshes"][0]["primitives"][0]["attributes"]["POSITION"];
             // Cuts the vertex count to 3 here and for the other attributes below. If they
             // disagreed, the mismatch could be reported first; this way the untouched index list
             // is what's wrong.
             g.doc["accessors"][size_t(pos)]["count"] = 3;
             for (const char* a : {"NORMAL", "TEXCOORD_0", "JOINTS_0", "WEIGHTS_0"})
                 g.doc["accessors"][size_t(g.doc["meshes"][0]["primitives"][0]["attributes"][a])]["count"] =
                     3;
             return g.Pack();
         },
         "beyond 3 vertices"},
        {"coarse index past the vertices",
         [](const std::string& b) {
             Glb g(b);
             json& prim = g.doc["meshes"][0]["primitives"][0];
             // The full list's accessor as the coarse one, over fewer vertices than it names.
             prim["extras"]["coarseIndices"] = prim["indices"];
             int pos = prim["attributes"]["POSITION"];
             g.doc["accessors"][size_t(pos)]["count"] = 3;
             for (const char* a : {"NORMAL", "TEXCOORD_0", "JOINTS_0", "WEIGHTS_0"})
                 g.doc["accessors"][size_t(prim["attributes"][a])]["count"] = 3;
             // Without its full list the primitive simply uses its three vertices in order, which
             // is valid. Left in, the full list would also point past them, and its error could
             // hide the coarse one.
             prim.erase("indices");
             return g.Pack();
         },
         "coarse index beyond"},
        {"child out of range",
         [](const std::string& b) {
             Glb g(b);
             g.doc["nodes"][0]["children"] = {99};
             return g.Pack();
         },
         "child out of range"},
        {"node cycle",
         [](const std::string& b) {
             Glb g(b);
             // Makes node 0 a child of node 1, and the next line lists only node 2 as a root of
             // the scene, so neither of the linked nodes is itself a root.
             g.doc["nodes"][1]["children"] = {0};
             g.doc["scenes"][0]["nodes"] = {2};
             return g.Pack();
         },
         "cycle"},
        {"joint out of range",
         [](const std::string& b) {
             Glb g(b);
             g.doc["skins"][0]["joints"] = {0, 42};
             return g.Pack();
         },
         "joint out of range"},
        {"mesh out of range",
         [](const std::string& b) {
             Glb g(b);
             g.doc["nodes"][2]["mesh"] = 7;
             return g.Pack();
         },
         "mesh out of range"},
        {"external picture",
         [](const std::string& b) {
             Glb g(b);
             // An image takes its data from a buffer view or from a URI. Removing the embedded
             // source leaves the outside path as the only one, so the refusal must be about that
             // path.
             g.doc["images"][0].erase("bufferView");
             g.doc["images"][0].erase("mimeType");
             g.doc["images"][0]["uri"] = "../../../etc/passwd";
             return g.Pack();
         },
         "refused"},
        {"external buffer",
         [](const std::string& b) {
             Glb g(b);
             g.doc["buffers"][0]["uri"] = "/etc/passwd";
             return g.Pack();
         },
         "refused"},
        {"required extension",
         [](const std::string& b) {
             Glb g(b);
             g.doc["extensionsRequired"] = {"KHR_draco_mesh_compression"};
             return g.Pack();
         },
         "KHR_draco_mesh_compression"},
        {"not a picture",
         [](const std::string& b) {
             Glb g(b);
             size_t view = g.doc["images"][0]["bufferView"];
             // The offset may be left out in glTF and then means 0, hence the default. The view's
             // data lies in the binary chunk, so the offset can be used directly in bin.
             size_t at = g.doc["bufferViews"][view].value("byteOffset", size_t(0));
             // Changing the first byte is enough, since PNG and JPEG data are recognised by how
             // they begin.
             g.bin[at] = 'X';
             return g.Pack();
         },
         "PNG and JPEG"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so a message left by one case can't satisfy the next.
        std::string error;
        auto m = Read(c.spoil(good), error);
        EXPECT_FALSE(m) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // Paths that leave the content folder, or are not models, are refused before any reading.
    for (const char* path : {"../models/samples/critter.glb", "/etc/critter.glb",
                             "models/samples/critter.json", "models/samples/none.glb"}) {
        // Cleared for each path; otherwise a line logged for an earlier path would make the check
        // below pass.
        ClearLog();
        EXPECT_FALSE(Model::Load(path)) << path;
        EXPECT_TRUE(Logged("model")) << path;
    }
}

// Covers the whole route from a model file to objects: the template itself, two copies of it, a
// renderer added by hand and a JSON template built on the model.
TEST_F(ModelTest, ModelIsATemplateAndCopiesRepointTheirBones) {
    GameObject* tmpl = Resources::Load("models/samples/critter.glb");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_TRUE(Resources::Exists("models/samples/critter.glb"));
    EXPECT_EQ(tmpl->name, "critter");
    ASSERT_NE(Part(tmpl, "Armature/Hips/Spine/Chest/Neck/Head"), nullptr);
    auto* anim = tmpl->GetComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    ASSERT_TRUE(anim->clip);
    EXPECT_EQ(anim->clip->name, "idle");
    EXPECT_EQ(anim->animations.size(), 4u);

    GameObject* a = Instantiate(tmpl);
    GameObject* b = Instantiate(tmpl);
    auto* skin = Part(b, "Body")->gameObject()->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    // Bones and bind poses are parallel arrays: bone i is combined with bind pose i, so the sizes
    // must agree.
    ASSERT_EQ(skin->bones.size(), skin->mesh->bindposes.size());
    for (auto& bone : skin->bones) {
        ASSERT_TRUE(bone);
        // If a copy kept the template's bones, its skin would follow the template and not its own
        // skeleton.
        EXPECT_TRUE(bone->transform().IsChildOf(&b->transform())) << bone->name;
    }
    EXPECT_EQ(skin->bones[0].get(), Part(b, "Armature/Hips")->gameObject());
    // Both copies share the model's mesh and material.
    auto* skinA = Part(a, "Body")->gameObject()->GetComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(skinA->mesh, skin->mesh);
    EXPECT_EQ(skinA->material, skin->material);
    // Gear given only a mesh finds its bones by name in the tree it is put into.
    GameObject* gear = GameObject::Create("Saddle");
    gear->transform().SetParent(&b->transform(), false);
    auto* saddle = gear->AddComponent<SkinnedMeshRenderer>();
    saddle->mesh = skin->mesh;
    // The bones are looked up from the mesh when the pose is updated, so the mesh and the parent
    // have to be set first.
    saddle->UpdatePose();
    ASSERT_EQ(saddle->bones.size(), skin->bones.size());
    for (size_t i = 0; i < skin->bones.size(); ++i)
        EXPECT_EQ(saddle->bones[i].get(), skin->bones[i].get()) << i;

    // A JSON template built on the model attaches a child by path.
    GameObject* pony = Resources::Load("samples/Pony");
    ASSERT_NE(pony, nullptr);
    Transform* bell = Part(pony, "Armature/Hips/Spine/Chest/Neck/Bell");
    ASSERT_NE(bell, nullptr);
    EXPECT_EQ(pony->GetComponent<Animation>()->clip->name, "trot");
    // The streamed text is evaluated only when the check fails, which is when the list has a first
    // element. Calling front() outside the macro would be undefined on an empty list.
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// Walks one animated object through looping, cross-fading, queueing and blending. The stages share
// the object's playing state, so each begins where the one before left off and their order
// matters.
TEST_F(ModelTest, ClipsPlayBlendQueueAndFireEventsOnSkinnedModels) {
    GameObject* g = Critter();
    ASSERT_NE(g, nullptr);
    auto* log = g->AddComponent<FootfallLog>();
    auto* anim = g->GetComponent<Animation>();
    Transform* leg = Part(g, "Armature/Hips/LegHL");
    // Taken by value before anything plays, so it stays the starting pose while the leg moves.
    const Quaternion rest = leg->localRotation();
    ASSERT_TRUE(anim->Play("walk"));
    // A little longer than one loop, so a foot may fall twice. That's why the footfalls are
    // searched for and not compared as an exact list.
    Seconds(1.25f);
    // One loop of the walk: each foot falls once, from the clip settings file's events.
    for (const char* foot : {"LegHL", "LegFL", "LegHR", "LegFR"})
        EXPECT_NE(std::find(log->calls.begin(), log->calls.end(), std::string("OnFootfall ") + foot),
                  log->calls.end())
            << foot;
    EXPECT_TRUE(anim->IsPlaying("walk")) << "the walk loops";
    // The angle between the present and the starting rotation, in radians; 0.05 is just under 3
    // degrees.
    EXPECT_GT(glm::angle(leg->localRotation() * glm::inverse(rest)), 0.05f);

    // Cross-fade to the trot: half way both weigh in, then only the trot.
    anim->CrossFade("trot", 0.5f);
    // Half of the 0.5 s fade, where each weight should be near 0.5; the bound of 0.2 leaves room
    // for frame timing. The further half second below takes the total to 0.75 s, past the end of
    // the fade.
    Seconds(0.25f);
    EXPECT_GT((*anim)["walk"]->weight, 0.2f);
    EXPECT_GT((*anim)["trot"]->weight, 0.2f);
    Seconds(0.5f);
    EXPECT_FALSE(anim->IsPlaying("walk"));

    // A one-shot with its event, then the queued idle.
    log->calls.clear();
    anim->Play("shake");
    // Queued, the idle waits for the shake to end; a second Play would replace the shake before
    // its event came.
    anim->PlayQueued("idle");
    Seconds(1.0f);
    EXPECT_EQ(log->calls, std::vector<std::string>{"OnShake"});
    EXPECT_TRUE(anim->IsPlaying("idle"));
    EXPECT_FALSE(anim->IsPlaying("shake"));

    // Blend adds a clip's weight without stopping the other.
    anim->Blend("walk", 0.5f, 0);
    Frames(1);
    EXPECT_TRUE(anim->IsPlaying("idle"));
    EXPECT_FLOAT_EQ((*anim)["walk"]->weight, 0.5f);
}

// Advances the sample scene in steps and reads the state after each. The times add up: about 2.6 s
// in, the shake has run for roughly 0.2 s, and one second later it must have given way to the
// walk.
TEST_F(ModelTest, AnimatorStatesUseModelClips) {
    LoadScene("sample_models");
    GameObject* performer = GameObject::Find("Performer");
    ASSERT_NE(performer, nullptr);
    auto* animator = performer->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    Frames(2);
    EXPECT_EQ(animator->currentState(), "idle");
    Seconds(2.6f); // idle lasts 2.4 s, then the shake
    EXPECT_EQ(animator->currentState(), "shake");
    Seconds(1.0f);
    EXPECT_EQ(animator->currentState(), "walk");
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// Builds the skeleton by hand to match the bar's bind pose, then checks the joint matrices, the
// posed bounds and the culling that uses those bounds.
TEST_F(ModelTest, JointMatricesBendTheMeshAndBoundsFollowThePose) {
    std::string error;
    auto model = Read(Bytes(meshkit::SampleTinySkinned()), error);
    ASSERT_TRUE(model) << error;
    GameObject* root = GameObject::Create("bar");
    GameObject* r = GameObject::Create("Root");
    GameObject* tip = GameObject::Create("Tip");
    r->transform().SetParent(&root->transform(), false);
    tip->transform().SetParent(&r->transform(), false);
    // Must equal the offset in the tip's bind pose, or the matrices at rest wouldn't be the
    // identity.
    tip->transform().SetLocalPosition({0, 0.5f, 0});
    auto* skin = root->AddComponent<SkinnedMeshRenderer>();
    skin->mesh = model->meshes[0];
    // In the mesh's joint order: vertex weights for joint 1 follow the tip.
    skin->bones = {r, tip};
    // Moving the whole object off the origin shows which values are local and which are in the
    // world: joint matrices stay the identity, while the centre and the bounds shift to x = 3.
    root->transform().SetPosition({3, 0, 0});

    // At rest every joint matrix is the identity: the mesh draws as modelled.
    skin->UpdatePose();
    for (const Matrix4& m : skin->jointMatrices())
        EXPECT_NEAR(glm::length(Vector3(m * Vector4(1, 2, 3, 1)) - Vector3(1, 2, 3)), 0, 1e-5);
    ASSERT_TRUE(skin->hasPose());
    EXPECT_NEAR(skin->WorldCenter().x, 3, 1e-3);
    EXPECT_NEAR(skin->WorldCenter().y, 0.5f, 0.05f);

    // Turning the tip a quarter about z swings the bar's top end to the side of the joint.
    tip->transform().SetLocalRotation(AngleAxis(90, {0, 0, 1}));
    skin->UpdatePose();
    // The bar's top (0, 1, 0) lies 0.5 above the joint at (0, 0.5, 0). A quarter turn about z
    // carries that offset to (-0.5, 0, 0), and adding the joint back gives (-0.5, 0.5, 0).
    Vector3 top = Vector3(skin->jointMatrices()[1] * Vector4(0, 1, 0, 1));
    EXPECT_NEAR(glm::length(top - Vector3(-0.5f, 0.5f, 0)), 0, 1e-4);
    EXPECT_LT(skin->poseMin().x, 3 - 0.4f) << "the bounds reach out with the bent tip";

    // Culling uses the posed bounds: a bone carried far from the renderer's object is drawn
    // where it is, and not where the object stands.
    GameObject* camObj = GameObject::Create("Cam");
    // Placed 27 units along x from the bar, so at first the bar is out of view.
    camObj->transform().SetPosition({30, 0.5f, -6});
    auto* cam = camObj->AddComponent<Camera>();
    auto* rs = world().GetSystem<RenderSystem>();
    ASSERT_NE(rs, nullptr);
    rs->UpdateSkins();
    EXPECT_TRUE(rs->Prepare(*cam).opaque.empty());
    // Moves only the bone, in world space; the renderer's object stays at x = 3. The skins must be
    // updated again before Prepare, which otherwise would work from the old bounds.
    r->transform().SetPosition({30, 0, 0});
    rs->UpdateSkins();
    CameraView v = rs->Prepare(*cam);
    ASSERT_EQ(v.opaque.size(), 1u);
    EXPECT_EQ(v.opaque[0].jointBase, skin->jointBase());
    // One skin with two joints, at three palette entries a joint, makes 6.
    EXPECT_EQ(rs->jointPalette().size(), 2u * 3u);
}

// Mistakes in the settings are logged and skipped without refusing the model: the event whose time
// is not a number is dropped, reported by its zero-based place as "events/1", and the valid event
// beside it is kept.
TEST_F(ModelTest, ClipSettingsGiveWrapModesAndEventsAndReportMistakes) {
    std::string error;
    auto m =
        Read(Bytes(meshkit::SampleTinySkinned()), error,
             R"({"bend": {"wrapMode": "PingPong", "events": [{"time": 0.2, "function": "Hi"}, {"time": "x"}]},
                      "nope": {}})");
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->clips[0]->wrapMode, WrapMode::PingPong);
    ASSERT_EQ(m->clips[0]->events.size(), 1u);
    EXPECT_EQ(m->clips[0]->events[0].functionName, "Hi");
    EXPECT_TRUE(Logged("events/1"));
    EXPECT_TRUE(Logged("no clip \"nope\""));
}

// Parts are named by string or by index. The valid lookups come first because the context records
// failures: ok() must still hold after them and turn false after mesh 9.
TEST_F(ModelTest, ContentNamesPartsOfModels) {
    LoadContext ctx("test");
    auto mesh = Model::MeshFromJson(json{{"model", "models/samples/signpost.glb"}, {"mesh", "sign"}}, ctx);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->name, "sign");
    auto mat = Model::MaterialFromJson(json{{"model", "models/samples/signpost.glb"}, {"material", 1}}, ctx);
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->name, "post");
    EXPECT_TRUE(ctx.ok());
    EXPECT_FALSE(Model::MeshFromJson(json{{"model", "models/samples/signpost.glb"}, {"mesh", 9}}, ctx));
    EXPECT_FALSE(ctx.ok());
    EXPECT_TRUE(AnimationClip::Load("models/samples/critter.glb#trot"));
    EXPECT_FALSE(AnimationClip::Load("models/samples/critter.glb#gallop"));
}

TEST_F(ModelTest, TemplateOverridesReachDescendantsByPath) {
    // A content folder of its own: the sample model and a template built on it.
    stallora_test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "models");
    std::filesystem::create_directories(dir.path() / "resources");
    // Copied while the content root is still the real one; after SetRoot the same expression would
    // point into the temporary folder.
    std::filesystem::copy_file(Content::root() / "models/samples/critter.glb",
                               dir.path() / "models/critter.glb");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Load reads it.
    std::ofstream(dir.path() / "resources/Long.json") << R"({"template": "models/critter.glb", "children": [
        {"name": "Armature/Hips/Tail", "scale": 2, "addChildren": [{"name": "Tuft", "position": [0, -0.3, 0]}]},
        {"name": "Armature/Nope/Ear"}]})";
    const std::filesystem::path saved = Content::root();
    Content::SetRoot(dir.path());
    GameObject* g = Resources::Load("Long");
    // Restored before the first ASSERT. A failing ASSERT leaves the test at once, and the root
    // would then still name a temporary folder that is deleted.
    Content::SetRoot(saved);
    ASSERT_NE(g, nullptr);
    Transform* tail = Part(g, "Armature/Hips/Tail");
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->localScale(), Vector3(2));
    EXPECT_NE(Part(g, "Armature/Hips/Tail/TailTip"), nullptr) << "the model's own children stay";
    EXPECT_NE(Part(g, "Armature/Hips/Tail/Tuft"), nullptr) << "a new child is attached in place";
    EXPECT_TRUE(Logged("\"Armature/Nope/Ear\" matches no child of template \"models/critter.glb\""));
    EXPECT_EQ(Part(g, "Armature/Nope/Ear"), nullptr);
}

namespace {

using ModelPrefetch = stallora_test::TestWorld;

// Models read in the background are the same models Load reads itself, clip settings included,
// and a teardown in the middle of reading loses nothing but the reading.
TEST_F(ModelPrefetch, PrefetchedModelsAreWhatLoadReadsAndLeavingEarlyIsSafe) {
    // The missing file is included on purpose: asking for it ahead of time mustn't upset the
    // others, and the failure has to show up when Load is called for it.
    engine::Model::Prefetch({"models/samples/critter.glb", "models/samples/pony.glb", "models/samples/nothing.glb"});
    auto critter = engine::Model::Load("models/samples/critter.glb");
    auto pony = engine::Model::Load("models/samples/pony.glb");
    ASSERT_TRUE(critter && pony);
    // Compares pointers, so a second Load must hand back the same object and not an equal copy.
    EXPECT_EQ(engine::Model::Load("models/samples/pony.glb"), pony) << "kept once read";
    ASSERT_NE(pony->FindClip("trot"), nullptr);
    EXPECT_EQ(pony->FindClip("trot")->wrapMode, engine::WrapMode::Loop) << "settings beside the model apply";
    EXPECT_EQ(engine::Model::Load("models/samples/nothing.glb"), nullptr);
    EXPECT_TRUE(Logged("nothing.glb: not found"));

    // Empties the cache so that the second Prefetch has something to read; with the models still
    // kept, the comparison below would only look at the earlier result.
    engine::Model::ClearCache();
    std::string error;
    auto bytes = engine::Storage::ReadFile(engine::Content::root() / "models/samples/pony.glb");
    ASSERT_TRUE(bytes);
    // Parsed without the settings beside the model, so wrap modes may differ from what Load gives.
    // Only the numbers of meshes and clips are compared.
    auto plain = engine::Model::Parse(*bytes, "models/samples/pony.glb", error);
    ASSERT_TRUE(plain);
    engine::Model::Prefetch({"models/samples/pony.glb", "models/samples/critter.glb"});
    auto again = engine::Model::Load("models/samples/pony.glb");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->meshes.size(), plain->meshes.size());
    EXPECT_EQ(again->clips.size(), plain->clips.size());
    // The critter may still be read by a worker: the world's teardown gives it up.
}

} // namespace
