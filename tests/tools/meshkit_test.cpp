// meshkit writes the same bytes for the same document and refuses inconsistent documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/meshkit/sample_models.h"
#include "tools/meshkit/shapes.h"

namespace {

// A failed write is recorded here but does not stop the test, so callers still get a buffer back
// and need their own check where an empty one would mislead.
std::vector<uint8_t> Glb(const meshkit::Document& doc) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(meshkit::WriteGlb(doc, out, error)) << error;
    return out;
}

// A file that cannot be opened gives an empty vector rather than an error, so it shows up as a
// mismatch against non-empty bytes. Binary mode keeps line-end bytes untouched.
std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(Meshkit, SameDocumentSameBytesAndShippedSamplesAreCurrent) {
    const auto a = Glb(meshkit::SampleQuadruped());
    const auto b = Glb(meshkit::SampleQuadruped());
    // Two empty buffers would compare equal, and so would an empty buffer and an unreadable
    // sample, so emptiness has to be ruled out first.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    // The committed sample must be what the tool writes today.
    EXPECT_EQ(ReadFile(std::filesystem::path(STALLORA_CONTENT_DIR) / "models/samples/critter.glb"), a)
        << "run build/tools/meshkit/meshkit_samples content/models/samples";
    EXPECT_EQ(ReadFile(std::filesystem::path(STALLORA_CONTENT_DIR) / "models/samples/signpost.glb"),
              Glb(meshkit::SampleSignpost()));
}

TEST(Meshkit, ClipSettingsListLoopsAndEvents) {
    const std::string json = meshkit::ClipSettingsJson(meshkit::SampleQuadruped());
    EXPECT_NE(json.find("\"idle\": {\"wrapMode\": \"Loop\"}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"function\": \"OnFootfall\", \"parameter\": \"LegFL\""), std::string::npos) << json;
    // The search text stops before the closing brace, so the clip may carry more fields after its
    // wrap mode.
    EXPECT_NE(json.find("\"shake\": {\"wrapMode\": \"Once\""), std::string::npos) << json;
    // A document without clip settings gives an empty string, not an empty JSON object.
    EXPECT_EQ(meshkit::ClipSettingsJson(meshkit::SampleSignpost()), "");
}

TEST(Meshkit, RefusesInconsistentDocuments) {
    // Each case breaks one thing in a fresh document, and reason is a fragment the error message
    // must contain. The lambdas capture nothing, which lets them convert to the plain function
    // pointer.
    struct Case {
        const char* what;
        void (*spoil)(meshkit::Document&);
        const char* reason;
    } cases[] = {
        {"index past the vertices", [](meshkit::Document& d) { d.meshes[0].indices[2] = 3; }, "out of range"},
        {"half a triangle", [](meshkit::Document& d) { d.meshes[0].indices.pop_back(); }, "whole triangles"},
        {"coarse index past the vertices", [](meshkit::Document& d) { d.meshes[0].coarseIndices = {0, 1, 3}; },
         "coarse index 3 out of range"},
        {"short normals",
         [](meshkit::Document& d) {
             d.meshes[0].normals = {{0, 0, 1}};
         },
         "normals"},
        {"material out of range", [](meshkit::Document& d) { d.meshes[0].material = 4; }, "material"},
        {"parent cycle",
         [](meshkit::Document& d) {
             meshkit::Node n;
             n.parent = 0;
             d.AddNode(n);
             // Node 0 now hangs under node 1, which hangs under node 0, so walking up the parents
             // goes 0, 1, 0 and never reaches a root.
             d.nodes[0].parent = 1;
         },
         "cycle"},
        {"skin without joints on the mesh",
         [](meshkit::Document& d) {
             d.AddSkin({"s", {0}, {}, -1});
             d.nodes[0].skin = 0;
         },
         "joints"},
        {"joint beyond the skin",
         [](meshkit::Document& d) {
             // The vertices are bound to joint 2, while the skin added next lists a single joint,
             // so index 0 is the only valid one.
             meshkit::SkinRigid(d.meshes[0], 2);
             d.AddSkin({"s", {0}, {}, -1});
             d.nodes[0].skin = 0;
         },
         "beyond skin"},
        {"key times going back",
         [](meshkit::Document& d) {
             meshkit::Clip c;
             // The clip needs a name, or the nameless-clip rule could refuse it before the key
             // times matter.
             c.name = "c";
             c.Translation(0, {0.5f, 0.2f}, {{0, 0, 0}, {1, 0, 0}});
             d.clips.push_back(c);
         },
         "times must grow"},
        {"nameless clip", [](meshkit::Document& d) { d.clips.emplace_back(); }, "name"},
    };
    for (const Case& c : cases) {
        meshkit::Document d = meshkit::SampleTriangle();
        c.spoil(d);
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(meshkit::WriteGlb(d, out, error)) << c.what;
        // Checking the reason proves that the intended rule refused the document, not some other
        // one.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    std::vector<uint8_t> out;
    std::string error;
    // The untouched triangle must pass, otherwise the refusals above could come from the base
    // document itself.
    EXPECT_TRUE(meshkit::WriteGlb(meshkit::SampleTriangle(), out, error)) << error;
}

TEST(Meshkit, SkinToBonesGivesNormalisedWeightsOfTheNearestJoints) {
    meshkit::Mesh m =
        meshkit::Tube({{{0, 0, 0}, 0.1f, 0.1f}, {{0, 1, 0}, 0.1f, 0.1f}, {{0, 2, 0}, 0.1f, 0.1f}}, 8);
    // The two bones meet at y = 1. The middle ring there is equally near both, so the loop below
    // checks the owning joint at the two ends only.
    meshkit::SkinToBones(m, {{0, {0, 0, 0}, {0, 1, 0}, 0.1f}, {1, {0, 1, 0}, {0, 2, 0}, 0.1f}});
    // The loop indexes weights by vertex, so a size mismatch must end the test here.
    ASSERT_EQ(m.weights.size(), m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        const auto& w = m.weights[i];
        EXPECT_NEAR(w.x + w.y + w.z + w.w, 1.0f, 1e-5f);
        // The bottom ring belongs to joint 0, the top ring to joint 1.
        if (m.positions[i].y < 0.01f) {
            EXPECT_EQ(m.joints[i][0], 0);
        }
        if (m.positions[i].y > 1.99f) {
            EXPECT_EQ(m.joints[i][0], 1);
        }
    }
}
