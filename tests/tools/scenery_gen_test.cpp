// The scenery generator writes the same bytes every run, the shipped kit and grounds are what it
// writes today, broken site files are refused, and the farm's buildings stand on level ground.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/render/terrain.h"
#include "engine/render/texture.h"
#include "support/test_world.h"
#include "tools/scenery_gen/kit.h"
#include "tools/scenery_gen/site.h"

namespace fs = std::filesystem;

namespace {

const fs::path kContent = STALLORA_CONTENT_DIR;
const fs::path kSites = fs::path(STALLORA_SOURCE_DIR) / "tools/scenery_gen/sites";

// A missing file reads as an empty string, so comparisons against it fail only when the other side
// has content.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Exceptions are left on, so a missing or malformed file throws instead of yielding a half-read
// value. Comments are accepted because the site files are read through here too.
nlohmann::json ReadJson(const fs::path& p) {
    return nlohmann::json::parse(ReadFile(p), nullptr, true, /*ignore_comments=*/true);
}

// Builds the named model from scratch on each call, so comparing two calls tests the modelling and
// the baking as well as the writer. An unknown name records a failure and returns an empty string.
std::string Glb(const std::string& name) {
    for (const sg::KitModel& k : sg::KitModels())
        if (k.name == name) {
            sg::Model m = k.build();
            // Occlusion is baked into the model before it is converted, so the compared bytes
            // include it.
            sg::BakeOcclusion(m);
            std::vector<uint8_t> out;
            std::string error;
            EXPECT_TRUE(meshkit::WriteGlb(sg::ToDocument(m), out, error)) << error;
            return {out.begin(), out.end()};
        }
    ADD_FAILURE() << "no kit model " << name;
    return {};
}

// The process id keeps test programs running side by side apart. Within one process the path is
// the same each time, so two of these must not be alive at once: the first to go deletes the
// other's files. The destructor also runs when an ASSERT leaves the test early.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("stallora-scenery-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

} // namespace

// One of each kind: a building, a fence, a jump pole, a tree, an interior piece.
TEST(SceneryGen, SameModelSameBytesAndTheShippedKitIsCurrent) {
    for (const char* name : {"Stable", "FencePaddock", "JumpPoleRed", "TreeOak", "StableBoxFront"}) {
        const std::string a = Glb(name);
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, Glb(name)) << name;
        EXPECT_EQ(a, ReadFile(kContent / "models/scenery" / (std::string(name) + ".glb")))
            << name << " differs from the shipped model: rebuild (the build runs scenery_gen)";
    }
}

TEST(SceneryGen, ShippedGroundIsWhatTheSiteFileMakes) {
    TempDir out;
    std::string error;
    ASSERT_TRUE(sg::MakeSite((kSites / "menu.json").string(), out.path.string(), error)) << error;
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(out.path)) {
        if (!e.is_regular_file()) continue;
        // The output folder mirrors the content folder, so a file's path below one is also its
        // path below the other.
        const fs::path rel = fs::relative(e.path(), out.path);
        EXPECT_EQ(ReadFile(e.path()), ReadFile(kContent / rel)) << rel << " is not current";
        ++compared;
    }
    // Without this, a run that wrote no files would pass with nothing compared.
    EXPECT_GT(compared, 0);
}

TEST(SceneryGen, BrokenSiteFilesAreRefusedWithAReason) {
    TempDir out;
    // A null text means the file is never written, which covers the missing-file case. The last
    // case is well-formed JSON, so its refusal has to come from checking the values, not from the
    // parser.
    const std::pair<const char*, const char*> cases[] = {
        {"missing.json", nullptr},
        {"truncated.json", R"({ "name": "x", "origin": [0, 0], )"},
        {"huge.json", R"({ "name": "x", "material": "Grass", "origin": [0, 0], "size": [100, 100],
                           "resolution": 100000, "paint": 64, "floor": 0, "ceiling": 10 })"},
    };
    for (const auto& [file, text] : cases) {
        const fs::path p = out.path / file;
        if (text) std::ofstream(p) << text;
        std::string error;
        EXPECT_FALSE(sg::MakeSite(p.string(), (out.path / "content").string(), error)) << file;
        EXPECT_FALSE(error.empty()) << file;
    }
}

class FarmGround : public stallora_test::TestWorld {};

// Every pad that flattens the ground must be level across its footprint, at the height its
// building stands in the farm scene.
TEST_F(FarmGround, BuildingsStandOnLevelGround) {
    const auto site = ReadJson(kSites / "farm.json");
    const auto scene = ReadJson(kContent / "scenes/_lvl_farm.json");
    auto* g = engine::GameObject::Create("Ground");
    nlohmann::json ground;
    for (const auto& o : scene["objects"])
        if (o.value("name", "") == "Ground") ground = o;
    // The value stays null when the scene has no object named Ground, and this stops the test
    // before its fields are read.
    ASSERT_TRUE(ground.is_object());
    g->transform().SetPosition({ground["position"][0], ground["position"][1], ground["position"][2]});
    auto* t = g->AddComponent<engine::Terrain>();
    t->heightMap = engine::Texture::Load("textures/terrain/farm_height.png");
    for (const auto& c : ground["components"])
        if (c["type"] == "Terrain") t->size = {c["size"][0], c["size"][1], c["size"][2]};
    t->Build();
    ASSERT_GT(t->resolution(), 2);

    int buildings = 0;
    for (const auto& pad : site["pads"]) {
        // A pad without the flag counts as flattening; only an explicit false skips it.
        if (!pad.value("flatten", true)) continue;
        const std::string name = pad["name"];
        float cx = pad["center"][0], cz = pad["center"][1], w = pad["size"][0], d = pad["size"][1];
        float angle = glm::radians(pad.value("angle", 0.0f));
        // Where the scene has no object of the pad's name, the pad is compared with the height at
        // its own centre, which still tests that it is level.
        float expected = t->SampleHeight({cx, 0, cz});
        for (const auto& o : scene["objects"])
            if (o.value("name", "") == name && o.contains("position")) {
                // A matching scene object replaces that height with the one it really stands at,
                // so a pad that is level but too high or too low fails as well.
                expected = o["position"][1];
                ++buildings;
            }
        // Nine points cover the pad: corners, edge middles and centre. A width of 10 gives offsets
        // of -5, 0 and 5.
        for (float u : {-0.5f, 0.0f, 0.5f})
            for (float v : {-0.5f, 0.0f, 0.5f}) {
                float x = u * w, z = v * d;
                // Turns the offset by the pad's angle about the vertical axis, then moves it to
                // the centre. At 90 degrees an offset of (5, 0) lands at (cx, cz - 5).
                engine::Vector3 p(cx + x * std::cos(angle) + z * std::sin(angle), 0,
                                  cz - x * std::sin(angle) + z * std::cos(angle));
                EXPECT_NEAR(t->SampleHeight(p), expected, 0.06f) << name << " at " << p.x << ", " << p.z;
            }
    }
    // If pad and scene names drifted apart, every pad would fall back to its own centre height and
    // could still pass, so a minimum number of real matches is required.
    EXPECT_GE(buildings, 5); // the stable, hall, saddle house, farmhouse and paddock have pads
}
