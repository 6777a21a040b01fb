// The horse generator: breed files, proportions, the closed skinned body, footfall without
// sliding, clips that chain, gear that fits, and output that is the same on every run.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

#include "tools/horse_gen/breed.h"
#include "tools/horse_gen/export.h"
#include "tools/horse_gen/horse.h"
#include "tools/horse_gen/motion.h"

namespace fs = std::filesystem;
using namespace hg;

namespace {

const fs::path kBreeds = fs::path(STALLORA_CONTENT_DIR) / "breeds";

std::vector<Breed> AllBreeds() {
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(kBreeds))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // A directory is listed in no defined order; sorting makes the breeds come in the same order
    // on every machine.
    std::sort(files.begin(), files.end());
    std::vector<Breed> out;
    for (auto& f : files) out.push_back(LoadBreed(f.string()));
    return out;
}

Breed Named(const std::string& name) { return LoadBreed((kBreeds / (name + ".json")).string()); }

// A quick build: coarse body, small textures, no gear; the other parts only when asked.
HorseParts Quick(const std::string& name, bool allParts) {
    BuildOptions o;
    o.cell = 0.014f;
    o.textureSize = 256;
    o.bodyTriangles = 6000;
    o.gear = false;
    o.clips = o.hair = o.coat = o.rider = allParts;
    return BuildHorse(Named(name), o);
}

// Clips depend on the skeleton only.
struct Clips {
    // Members are initialised in the order they are declared, and the clips are built from the
    // skeleton, so `skel` must stay above `clips`.
    Skeleton skel;
    std::vector<ClipData> clips;
    explicit Clips(const std::string& name) : skel(BuildSkeleton(Named(name))), clips(BuildClips(skel)) {}
    const ClipData* Find(const std::string& n) const {
        for (const ClipData& c : clips)
            if (c.name == n) return &c;
        return nullptr;
    }
};

// The largest deviation of any bone, as one number for rotation and offset together. Offsets count
// tenfold, so a limit of 0.02 allows a turn of about 0.02 radians or a shift of 0.002.
float PoseDifference(const Skeleton& s, const Pose& a, const Pose& b) {
    float worst = 0;
    for (size_t i = 0; i < s.bones.size(); ++i) {
        // About the angle between the rotations, without acos's loss near 1.
        quat q = glm::dot(a.rot[i], b.rot[i]) < 0 ? -b.rot[i] : b.rot[i];
        // q and -q are the same rotation, hence the sign chosen above; without it equal poses
        // could appear far apart. The length of the difference is 2 sin(angle / 4), so twice that
        // is close to the angle: 0.1 radians gives 0.09999.
        worst = std::max(worst, 2 * glm::length(a.rot[i] - q));
        worst = std::max(worst, glm::length(a.offset[i] - b.offset[i]) * 10);
    }
    return worst;
}

} // namespace

TEST(HorseGenBreed, BadFilesAreRefusedNamingTheField) {
    // Each text breaks one thing, and `mentions` is the part of the message that tells the user
    // where to look. Nested fields are expected with their full path, such as coat.base.
    struct Case {
        const char* text;
        const char* mentions;
    } cases[] = {
        {R"({"height": 1.5})", "name"},
        {R"({"name": "A", "height": 9})", "height"},
        {R"({"name": "A", "colour": "#000000"})", "colour"},
        {R"({"name": "A", "coat": {"base": "brown"}})", "coat.base"},
        {R"({"name": "A", "coat": {"pattern": "stripes"}})", "coat.pattern"},
        {R"({"name": "A", "coat": {"socks": [1, 2]}})", "coat.socks"},
        {R"({"name": "A", "mane": {"colors": []}})", "mane.colors"},
        {R"({"name": "A", "build": {"bone": "thick"}})", "build.bone"},
        {R"({"name": "A", )", "not JSON"},
    };
    for (const Case& c : cases) {
        try {
            ParseBreed(c.text, "test.json");
            // Reached only when the parser did not throw. An exception of another type than
            // runtime_error is not caught here and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
    Breed b = ParseBreed(R"({"name": "A", "coat": {"base": "#FF8000"}, "mane": {"colors": ["#102030"]}})", "ok");
    // The green byte 0x80 is 128, so y must be 128 / 255, about 0.502: the value is scaled to 0..1
    // as written, with no conversion to linear light.
    EXPECT_NEAR(b.coat.base.y, 128 / 255.0f, 1e-6f);
    // The tail and forelock take the mane's colours unless they name their own.
    ASSERT_EQ(b.tail.colors.size(), 1u);
    EXPECT_EQ(b.tail.colors[0], b.mane.colors[0]);
}

TEST(HorseGenBreed, EveryBreedOfTheStableHasAFileAndStandsOnItsHooves) {
    std::set<std::string> names;
    std::map<std::string, float> height;
    for (const Breed& b : AllBreeds()) {
        names.insert(b.name);
        Skeleton s = BuildSkeleton(b);
        height[b.name] = s.withers.y;
        EXPECT_NEAR(s.withers.y, b.height, 0.002f) << b.name;
        // Even leg numbers are left and odd ones right. For l = 3 the pair is 2 and 3, the same as
        // for l = 2, so both pairs are simply compared twice.
        for (int l = 0; l < 4; ++l) {
            EXPECT_NEAR(s.legs[l].toe.y, 0.0f, 1e-5f) << b.name;
            // Left and right mirror each other.
            const Bone& left = s.bones[size_t(s.legs[l % 2 == 0 ? l : l - 1].hoof)];
            const Bone& right = s.bones[size_t(s.legs[l % 2 == 0 ? l + 1 : l].hoof)];
            EXPECT_NEAR(left.pos.x, -right.pos.x, 1e-5f);
        }
    }
    const std::set<std::string> stable = {"BigBrownHorse", "BigWhiteHorse", "Tinker",    "PremiumPony", "Appaloosa",
                                          "ShireHorse",    "Quarterhorse",  "Clydesdale", "Mustang",     "Knabstrupper",
                                          "Unicorn",       "Halloween18",   "Christmas18"};
    // The sets must be equal, so a missing breed fails and so does an extra file: a new breed has
    // to be added to the list above.
    EXPECT_EQ(names, stable);
    // The draught horses tower over the riding horses, the pony is the small one.
    EXPECT_GT(height["ShireHorse"], height["BigBrownHorse"] + 0.15f);
    EXPECT_GT(height["Clydesdale"], height["BigBrownHorse"] + 0.1f);
    // The heights come from the built skeletons, not from the breed files, so this checks what the
    // generator made of them.
    for (auto& [n, h] : height)
        if (n != "PremiumPony") {
            EXPECT_GT(h, height["PremiumPony"] + 0.3f) << n;
        }
}

TEST(HorseGenBody, IsOneClosedSurfaceWithNormalisedWeightsThatKeepLegsApart) {
    const HorseParts h = Quick("Tinker", false);
    const Mesh& m = h.body;
    // An empty mesh would pass the checks below without testing anything, so the size is asserted
    // first.
    ASSERT_GT(m.TriangleCount(), 2000u);
    // Texture seams duplicate vertices; weld by position to see the surface itself.
    std::map<std::array<int, 3>, uint32_t> weld;
    std::vector<uint32_t> welded(m.idx.size());
    for (size_t i = 0; i < m.idx.size(); ++i) {
        // Scaling by 1e5 before rounding puts positions on a grid of 0.00001: x = 0.123456 becomes
        // 12346. Copies of a vertex along a seam fall on the same key.
        vec3 p = m.pos[m.idx[i]] * 1e5f;
        std::array<int, 3> k{int(std::lround(p.x)), int(std::lround(p.y)), int(std::lround(p.z))};
        // emplace keeps an entry that is already there, so a repeated position returns its first
        // number. A new one gets the size of the map before insertion, which numbers them 0, 1, 2
        // and so on.
        welded[i] = weld.emplace(k, uint32_t(weld.size())).first->second;
    }
    EXPECT_EQ(OpenEdgeCount(welded), 0u);
    float lowest = 1e9f;
    for (vec3 p : m.pos) lowest = std::min(lowest, p.y);
    EXPECT_NEAR(lowest, 0.0f, 0.005f);  // hooves on the ground
    const Skeleton& s = h.skel;
    for (size_t v = 0; v < m.pos.size(); ++v) {
        const Skin4& sk = m.skin[v];
        float sum = sk.weight[0] + sk.weight[1] + sk.weight[2] + sk.weight[3];
        ASSERT_NEAR(sum, 1.0f, 1e-4f);
        // A vertex moved by one leg's cannon is never moved by another leg's.
        int legOf = -1;
        for (int k = 0; k < 4; ++k) {
            // A slot without weight does not move the vertex, so whatever bone it names must not
            // count.
            if (sk.weight[size_t(k)] <= 0) continue;
            for (int l = 0; l < 4; ++l) {
                const LegChain& c = s.legs[l];
                int b = sk.bone[size_t(k)];
                if (b == c.lower || b == c.pastern || b == c.hoof) {
                    ASSERT_TRUE(legOf < 0 || legOf == l) << "vertex " << v << " follows two legs";
                    legOf = l;
                }
            }
        }
    }
}

TEST(HorseGenClips, PlantedHoovesDoNotSlideAndFootfallIsTheHorses) {
    const Clips h("BigBrownHorse");
    const Skeleton& s = h.skel;
    // Expected order in which the hooves land (FL 0, FR 1, HL 2, HR 3); groups land together.
    struct Expect {
        const char* clip;
        std::vector<std::vector<int>> beats;
    } gaits[] = {
        {"schritt", {{2}, {0}, {3}, {1}}},
        {"ride_walk", {{2}, {0}, {3}, {1}}},
        {"ride_trot", {{0, 3}, {1, 2}}},
        {"ride_canter", {{2}, {3, 0}, {1}}},
        {"ride_gallop", {{2}, {3}, {0}, {1}}},
    };
    for (const Expect& e : gaits) {
        SCOPED_TRACE(e.clip);
        const ClipData* c = h.Find(e.clip);
        ASSERT_NE(c, nullptr);
        size_t n = c->frames.size();
        // The last frame of a loop repeats the first, so n frames span n - 1 steps. The wrapping
        // below therefore uses n - 1, and the last frame is not tested for a landing.
        float dt = c->length / float(n - 1);
        std::vector<std::array<vec3, 4>> toes(n);
        for (size_t f = 0; f < n; ++f)
            for (int l = 0; l < 4; ++l) toes[f][size_t(l)] = ToePosition(s, c->frames[f], l);
        const float ground = 0.002f;
        std::vector<std::pair<size_t, int>> landings;
        for (size_t f = 0; f + 1 < n; ++f)
            for (int l = 0; l < 4; ++l) {
                vec3 a = toes[f][size_t(l)], b = toes[f + 1][size_t(l)];
                // Both ends of the step must be on the ground; a step in which the hoof lands or
                // lifts off is left out, since part of it is spent in the air.
                if (a.y < ground && b.y < ground) {
                    // On the ground the hoof moves back exactly as fast as the horse goes forward.
                    EXPECT_NEAR(b.z - a.z, -c->speed * dt, 0.004f) << "leg " << l << " frame " << f;
                    EXPECT_NEAR(b.x, a.x, 0.002f);
                }
                // The frame before f round the loop, skipping the repeated last one. With n = 31,
                // f = 5 gives 34 % 30 = 4 and f = 0 gives 29, so a landing right at the start of
                // the clip is found too.
                vec3 prev = toes[(f + n - 2) % (n - 1)][size_t(l)];
                if (a.y < ground && prev.y >= ground) landings.push_back({f, l});
            }
        // Order of the beats round the loop, starting from the first expected beat.
        std::sort(landings.begin(), landings.end());
        ASSERT_GE(landings.size(), 4u);
        // A clip may begin anywhere in the stride, so the list is read from the first landing of
        // the first leg named in `beats`. In a group such as {0, 3} that leg must not land after
        // its partner, or the partner would end up at the far end of the loop.
        size_t start = 0;
        while (start < landings.size() && landings[start].second != e.beats[0][0]) ++start;
        ASSERT_LT(start, landings.size());
        std::vector<std::vector<int>> beats;
        size_t lastFrame = SIZE_MAX;
        for (size_t k = 0; k < landings.size(); ++k) {
            auto [f, l] = landings[(start + k) % landings.size()];
            // Frames are counted from the chosen start, so they never decrease. With n = 31, a
            // start at frame 25 and a landing at frame 5 give (5 + 30 - 25) % 30 = 10.
            size_t frame = (f + n - 1 - landings[start].first) % (n - 1);
            // Hooves landing within a twentieth of the stride make one beat.
            if (lastFrame == SIZE_MAX || float(frame - lastFrame) * dt > 0.05f * c->length) beats.push_back({});
            beats.back().push_back(l);
            // The gap is measured from the previous landing, not from the start of the beat. With
            // 30 steps in a stride the limit is 1.5 steps: landings one frame apart join, two
            // frames apart are separate beats.
            lastFrame = frame;
        }
        // Within a beat the order of the legs does not matter, so both sides are sorted inside
        // their groups; the order of the beats themselves is left alone.
        for (auto& b : beats) std::sort(b.begin(), b.end());
        std::vector<std::vector<int>> want = e.beats;
        for (auto& b : want) std::sort(b.begin(), b.end());
        EXPECT_EQ(beats, want);
        // The walk always has two or three hooves down.
        if (std::string(e.clip) == "schritt")
            for (size_t f = 0; f < n; ++f) {
                // Counts with a looser height of 0.01 instead of 0.002, so a hoof just touching
                // down or leaving still carries.
                int down = 0;
                for (int l = 0; l < 4; ++l) down += toes[f][size_t(l)].y < 0.01f;
                EXPECT_GE(down, 2) << "frame " << f;
                EXPECT_LE(down, 3) << "frame " << f;
            }
    }
}

TEST(HorseGenClips, LoopsCloseAndQueuedClipsMeetAndLeansKeepTime) {
    const Clips h("PremiumPony");
    const Skeleton& s = h.skel;
    const char* needed[] = {"idle", "schritt", "schritt_R", "schritt_L", "feeding", "laying_in", "rolling",
                            "laying_out", "hayrack", "stroke_in", "stroke_loop", "stroke_out", "ride_stand",
                            "ride_walk", "ride_trot", "ride_canter", "ride_gallop", "ride_reverse", "jump", "groomed",
                            "graze", "hoof_FL_up", "hoof_FL_clean", "hoof_FL_down"};
    // Expectations rather than assertions, so one run names all the clips that are missing.
    for (const char* n : needed) EXPECT_NE(h.Find(n), nullptr) << n;
    for (const ClipData& c : h.clips) {
        ASSERT_GE(c.frames.size(), 2u) << c.name;
        // This has to come before poses are compared: std::max(worst, NaN) keeps `worst`, so
        // PoseDifference would let a broken pose pass as equal.
        for (const Pose& p : c.frames)
            for (const quat& q : p.rot) ASSERT_FALSE(std::isnan(q.w)) << c.name;
        if (c.loop) {
            // A loop must close almost exactly, as its seam shows on each round. Clips that follow
            // one another get the wider limit of 0.02 further down.
            EXPECT_LT(PoseDifference(s, c.frames.front(), c.frames.back()), 1e-4f) << c.name;
        }
    }
    // Clips the game plays one after another start where the one before ends.
    const std::pair<const char*, const char*> chains[] = {
        {"laying_in", "rolling"}, {"rolling", "laying_out"}, {"laying_out", "idle"}, {"stroke_in", "stroke_loop"},
        {"stroke_loop", "stroke_out"}, {"stroke_out", "idle"}, {"feeding", "idle"}, {"hayrack", "idle"},
        {"hoof_HR_up", "hoof_HR_clean"}, {"hoof_HR_clean", "hoof_HR_down"}, {"hoof_HR_down", "idle"}};
    for (auto& [a, b] : chains) {
        const ClipData *ca = h.Find(a), *cb = h.Find(b);
        ASSERT_TRUE(ca && cb) << a << " " << b;
        // Compares the end of the first clip with the beginning of the second. Both may be loops,
        // as a loop ends in the pose it starts with.
        EXPECT_LT(PoseDifference(s, ca->frames.back(), cb->frames.front()), 0.02f) << a << " -> " << b;
    }
    // Leaning clips blend over their straight gait, so they share its length and footfall.
    for (const char* g : {"schritt", "ride_walk", "ride_trot", "ride_canter", "ride_gallop", "ride_reverse", "ride_stand"})
        for (const char* side : {"_L", "_R"}) {
            const ClipData *c = h.Find(g), *lean = h.Find(std::string(g) + side);
            ASSERT_TRUE(c && lean) << g << side;
            // Equality is exact on purpose: frame i of the leaning clip must fall at the same
            // moment as frame i of the straight one.
            EXPECT_EQ(c->length, lean->length);
            EXPECT_EQ(c->frames.size(), lean->frames.size());
        }
}

TEST(HorseGenGear, EveryItemIsSkinnedAndFitsTheBreed) {
    for (const char* breed : {"PremiumPony", "ShireHorse"}) {
        SCOPED_TRACE(breed);
        BuildOptions o;
        o.cell = 0.014f;
        o.bodyTriangles = 6000;
        // Gear needs the skeleton and the body but not these parts, so leaving them out saves
        // time. `gear` itself keeps its default, and the name checks below fail if that yields no
        // pieces.
        o.clips = o.hair = o.coat = o.rider = false;
        const HorseParts h = BuildHorse(Named(breed), o);
        std::set<std::string> names;
        for (const GearPiece& g : h.gear) {
            // insert reports false for a name already in the set, which is how a duplicate shows
            // up.
            EXPECT_TRUE(names.insert(g.name).second) << "twice: " << g.name;
            EXPECT_GT(g.mesh.TriangleCount(), 50u) << g.name;
            // The game draws only the fronts: triangles face the way their normals do (a few
            // slivers at creases may not).
            size_t against = 0;
            for (size_t t = 0; t + 2 < g.mesh.idx.size(); t += 3) {
                vec3 a = g.mesh.pos[g.mesh.idx[t]], b = g.mesh.pos[g.mesh.idx[t + 1]], c = g.mesh.pos[g.mesh.idx[t + 2]];
                vec3 n = g.mesh.nrm[g.mesh.idx[t]] + g.mesh.nrm[g.mesh.idx[t + 1]] + g.mesh.nrm[g.mesh.idx[t + 2]];
                // The cross product points to the side from which a, b, c run anticlockwise. Only
                // the sign of the dot product counts, so the summed normals need no averaging or
                // normalising.
                if (glm::dot(glm::cross(b - a, c - a), n) < 0) ++against;
            }
            // Whole-number division: a piece of 57 triangles has a limit of 5 and may have at most
            // 4 facing the wrong way.
            EXPECT_LT(against, g.mesh.TriangleCount() / 10) << g.name;
            // All four slots are checked, even those without weight, so no bone number may lie
            // outside the skeleton.
            for (const Skin4& sk : g.mesh.skin)
                for (int k = 0; k < 4; ++k) ASSERT_LT(sk.bone[size_t(k)], h.skel.bones.size());
        }
        for (const char* kind : {"SaddleCloth_", "Saddle_", "Bridle_", "Bandages_"})
            for (const char* set : {"Default", "Pony", "Appaloosa", "Shire", "ShowJumping", "Western", "Dressage", "Unicorn"})
                EXPECT_TRUE(names.count(std::string(kind) + set)) << kind << set;
        // rfind with position 0 can match only at the start of the string, so this counts names
        // that begin with Fun_.
        EXPECT_GE(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("Fun_", 0) == 0; }), 8);
        // Cloths and bandages lie on the hide of this horse, not of another size.
        for (const GearPiece& g : h.gear) {
            if (g.name.rfind("SaddleCloth_", 0) != 0 && g.name.rfind("Bandages_", 0) != 0) continue;
            for (vec3 p : g.mesh.pos) {
                // The distance to the body's surface has a sign, so both sides are bounded. The
                // upper limit grows with the horse: a scale of 1.2 allows 0.048. The lower one is
                // the same for every size.
                float d = h.bodyField.Distance(p);
                ASSERT_GT(d, -0.012f) << g.name;
                ASSERT_LT(d, 0.04f * h.skel.scale) << g.name;
            }
        }
    }
}

TEST(HorseGenOutput, ModelsNameWhatTheGameLooksUp) {
    const HorseParts h = Quick("Unicorn", true);
    meshkit::Document d = HorseDocument(h);
    for (const char* node : {"Body", "Eyes", "Hair", "Horn", "Rider", "Root", "Head", "Saddle", "Anchor_Head",
                             "Anchor_Back", "Anchor_Hoof_FL", "Anchor_Tail"})
        EXPECT_GE(d.FindNode(node), 0) << node;
    std::vector<uint8_t> a, b;
    std::string error;
    ASSERT_TRUE(meshkit::WriteGlb(d, a, error)) << error;
    // The document is built a second time from the same parts, so this covers its assembly and the
    // writing but not BuildHorse. The next test runs the whole generator again.
    ASSERT_TRUE(meshkit::WriteGlb(HorseDocument(h), b, error)) << error;
    EXPECT_EQ(a, b);
    EXPECT_NE(meshkit::ClipSettingsJson(d).find("\"schritt\""), std::string::npos);
}

// The build makes the models; running the generator again writes the same bytes.
TEST(HorseGenOutput, SecondRunWritesTheSameBytes) {
    const fs::path made = fs::path(STALLORA_CONTENT_DIR) / "models" / "horses";
    ASSERT_TRUE(fs::exists(made / "Tinker.glb")) << "the build generates content/models/horses";
    // The process number keeps test programs running at the same time out of each other's folder.
    fs::path out = fs::temp_directory_path() / ("horse_gen_test_" + std::to_string(::getpid()));
    fs::create_directories(out);
    std::string cmd = std::string(HORSE_GEN_BINARY) + " --out " + out.string() + " " + (kBreeds / "Tinker.json").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    for (const char* f : {"Tinker.glb", "Tinker.clips.json", "Tinker_gear.glb", "Tinker_gear.clips.json"}) {
        std::string first = bytes(made / f), second = bytes(out / f);
        // A file that cannot be opened reads as an empty string, and two missing files would
        // compare as equal; this check rules that out.
        EXPECT_FALSE(first.empty()) << f;
        // Comparing inside EXPECT_TRUE keeps the binary contents out of the message, which
        // EXPECT_EQ would print on a difference.
        EXPECT_TRUE(first == second) << f << " differs between runs";
    }
    fs::remove_all(out);
}
