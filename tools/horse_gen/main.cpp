// horse_gen: makes the horse models of the game from the breed files.
//
//   horse_gen --out content/models/horses content/breeds/*.json
//   horse_gen --preview /tmp/previews content/breeds/Tinker.json
//   horse_gen --anchors content/breeds/*.json
//
// Every breed gives <Name>.glb (the horse with rider, hair and clips) and <Name>_gear.glb (its
// gear on the same skeleton). The same breed file always gives the same bytes.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/horse_gen/export.h"
#include "tools/horse_gen/horse.h"
#include "tools/horse_gen/preview.h"

namespace {

// Renders three kinds of picture into dir: a sheet of still views, a strip per clip and a sheet of
// gear sets, plus the coat texture as it is. The directory must already exist. Preview items hold
// pointers into h and to local matrices, so those must outlive each render.
void Preview(const hg::HorseParts& h, const std::string& dir) {
    using namespace hg;
    const Skeleton& s = h.skel;
    // Camera positions are laid out for withers at 1.6 and scaled by k, so horses of different
    // heights fill the frame alike.
    const float k = s.withers.y / 1.6f;
    std::vector<PreviewItem> items;
    auto add = [&](const Mesh& m, const Image* tex, const std::vector<mat4>* pose) {
        // Parts that were not built have no triangles and are skipped.
        if (m.idx.empty()) return;
        PreviewItem it;
        it.mesh = &m;
        it.texture = tex;
        it.skinning = pose;
        items.push_back(it);
    };
    // One set of rest matrices serves the still views and the gear sheet; items keep its address,
    // so it must not be changed or moved while they are in use.
    std::vector<mat4> rest = SkinMatrices(s, Pose(s.bones.size()));
    add(h.body, &h.coat, &rest);
    add(h.eyes, &h.eye, &rest);
    add(h.hair, &h.hairAtlas, &rest);
    add(h.horn, nullptr, &rest);
    std::string base = dir + "/" + h.breed.name;
    struct View {
        const char* name;
        vec3 eye, target;
        float fov;
    };
    vec3 head = s.poll + s.headDir * 0.3f * k;
    vec3 hoof = s.bones[size_t(s.legs[0].hoof)].pos;
    View views[] = {
        {"side", vec3(4.2f, 1.1f, 0.1f) * k, vec3(0, 1.0f, 0.1f) * k, 35},
        {"front", vec3(2.4f, 1.6f, 3.0f) * k, vec3(0, 1.0f, 0.2f) * k, 35},
        {"back", vec3(-2.3f, 1.7f, -3.0f) * k, vec3(0, 1.0f, -0.2f) * k, 35},
        {"head", head + vec3(1.1f, 0.15f, 0.75f) * k, head, 35},
        {"profile", head + vec3(1.5f, 0.0f, 0.0f) * k, head, 35},
        {"face", head + vec3(0.0f, 0.25f, 1.4f) * k, head, 35},
        {"hoof", hoof + vec3(0.6f, 0.3f, 0.6f) * k, hoof + vec3(0, 0.04f, 0), 35},
    };
    // One sheet of all views, three across.
    const int rows = int((std::size(views) + 2) / 3);
    // Seven views round up to three rows. The two tiles left over keep the opaque black fill.
    Image sheet(640 * 3, 480 * rows);
    int vi = 0;
    for (auto& v : views) {
        PreviewCamera cam{v.eye, v.target, v.fov};
        Image img = RenderPreview(items, cam, 640, 480);
        // Column is vi % 3 and row is vi / 3, so view 4 starts at pixel (640, 480).
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) sheet.Set((vi % 3) * 640 + x, (vi / 3) * 480 + y, img.Get(x, y));
        ++vi;
    }
    WriteFile(base + "_views.png", EncodePng(sheet, false));
    // With the rider, and a strip of frames of each gait seen from the side.
    std::vector<std::pair<std::string, int>> strips;
    // The index is kept beside the name to find the clip again in h.clips.
    for (size_t c = 0; c < h.clips.size(); ++c) strips.push_back({h.clips[c].name, int(c)});
    // Setting this environment variable, whatever its value, skips the clip strips; the other
    // pictures are still made.
    if (std::getenv("HG_NO_STRIPS")) strips.clear();
    for (auto& [name, ci] : strips) {
        const ClipData& clip = h.clips[size_t(ci)];
        bool gait = name == "schritt" || name == "ride_walk" || name == "ride_trot" || name == "ride_canter" ||
                    name == "ride_gallop" || name == "ride_reverse" || name == "jump";
        int shots = gait ? 8 : 4;
        int w = 320, hgt = 260;
        Image strip(w * shots, hgt);
        for (int f = 0; f < shots; ++f) {
            // Gaits divide by the number of shots, so the closing frame is left out; other clips
            // divide by one less and end on it. With 33 frames, eight gait shots take 0, 4, ...
            // 28, while four shots of another clip take 0, 10, 21, 32.
            size_t fi = size_t(float(clip.frames.size() - 1) * float(f) / float(gait ? shots : shots - 1));
            // Matrices are made anew for each shot, and the items built below point at them only
            // within this pass of the loop.
            std::vector<mat4> pose = SkinMatrices(s, clip.frames[fi]);
            std::vector<PreviewItem> posed;
            auto padd = [&](const Mesh& m, const Image* tex) {
                if (m.idx.empty()) return;
                PreviewItem it;
                it.mesh = &m;
                it.texture = tex;
                it.skinning = &pose;
                posed.push_back(it);
            };
            padd(h.body, &h.coat);
            padd(h.eyes, &h.eye);
            padd(h.hair, &h.hairAtlas);
            padd(h.horn, nullptr);
            // The rider appears only in ridden clips and the jump, so "schritt" shows the horse
            // alone although it counts as a gait above.
            if (name.rfind("ride_", 0) == 0 || name == "jump") padd(h.rider, &h.riderTex);
            PreviewCamera cam{vec3(4.4f, 1.3f, 0.1f) * k, vec3(0, 1.0f, 0.1f) * k, 35, 2.8f * k};
            Image img = RenderPreview(posed, cam, w, hgt);
            for (int y = 0; y < hgt; ++y)
                for (int x = 0; x < w; ++x) strip.Set(f * w + x, y, img.Get(x, y));
        }
        WriteFile(base + "_clip_" + name + ".png", EncodePng(strip, false));
    }
    WriteFile(base + "_coat.png", EncodePng(h.coat, false));
    // Gear sets, worn for riding, seen from the front left.
    const char* sets[] = {"Default", "Western", "Unicorn", "ShowJumping", "Dressage", "Pony", "Appaloosa", "Shire"};
    // Paired with sets by index: sheet tile i wears sets[i] together with fun[i]. Both lists need
    // eight entries to match the loop.
    const char* fun[] = {"Fun_FlowerWreath", "Fun_SantaHat", "Fun_UnicornHorn", "Fun_TailBow", "Fun_Crown", "Fun_EarBonnet",
                         "Fun_WitchHat", "Fun_FlowerEar"};
    Image gearSheet(480 * 4, 400 * 2);
    for (int i = 0; i < 8; ++i) {
        // Starts from a copy of the bare horse, so gear from one tile does not carry over to the
        // next.
        std::vector<PreviewItem> worn = items;
        std::vector<std::string> names = {std::string("SaddleCloth_") + sets[i], std::string("Saddle_") + sets[i],
                                          std::string("Bridle_") + sets[i], std::string("Bandages_") + sets[i], fun[i]};
        std::vector<Image> texs;
        // Names must match exactly. A name with no matching piece adds nothing, so a set may lack
        // some items.
        for (const GearPiece& g : h.gear)
            for (const std::string& n : names)
                if (g.name == n) {
                    PreviewItem it;
                    it.mesh = &g.mesh;
                    // Two lookups: the piece gives its material, and the material gives its image.
                    // A piece shown here needs a material with a texture, since -1 marks none.
                    it.texture = &h.gearImages[size_t(h.gearMaterials[size_t(g.material)].texture)];
                    it.skinning = &rest;
                    worn.push_back(it);
                }
        PreviewCamera cam{vec3(2.6f, 1.7f, 2.4f) * k, vec3(0, 1.1f, 0.2f) * k, 35};
        Image img = RenderPreview(worn, cam, 480, 400);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 480; ++x) gearSheet.Set((i % 4) * 480 + x, (i / 4) * 400 + y, img.Get(x, y));
    }
    WriteFile(base + "_gear.png", EncodePng(gearSheet, false));
}

// Exit code 2 marks a bad command line; failures while loading or saving return 1.
int Usage() {
    std::fprintf(stderr, "usage: horse_gen [--out DIR] [--preview DIR] [--anchors] [--stamp FILE] BREED.json...\n");
    return 2;
}

} // namespace

// Reads the options, then builds and writes one breed at a time. The first breed that fails to
// load or save ends the run, and results of earlier breeds stay on disk.
int main(int argc, char** argv) {
    std::string out, preview, stamp;
    bool anchors = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that needs a value but comes last fails the i + 1 test, falls through to the
        // dash check and prints the usage.
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--preview" && i + 1 < argc) preview = argv[++i];
        else if (a == "--stamp" && i + 1 < argc) stamp = argv[++i];
        else if (a == "--anchors") anchors = true;
        else if (!a.empty() && a[0] == '-') return Usage();
        else files.push_back(a);
    }
    // At least one breed and one kind of result are required; --stamp alone does not count as a
    // result.
    if (files.empty() || (out.empty() && preview.empty() && !anchors)) return Usage();
    std::string anchorJson = "{\n";
    for (const std::string& f : files) {
        hg::Breed breed;
        try {
            breed = hg::LoadBreed(f);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "horse_gen: %s\n", e.what());
            return 1;
        }
        hg::BuildOptions opt;
        // Anchors need only the skeleton, so a run with just --anchors saves the work of building
        // clips.
        opt.clips = !out.empty() || !preview.empty();
        hg::HorseParts h = hg::BuildHorse(breed, opt);
        if (!out.empty()) {
            std::filesystem::create_directories(out);
            std::string error;
            // If the horse file fails, the || skips the gear file, and error holds the message of
            // the save that failed.
            if (!meshkit::SaveModel(hg::HorseDocument(h), out + "/" + breed.name + ".glb", error) ||
                !meshkit::SaveModel(hg::GearDocument(h), out + "/" + breed.name + "_gear.glb", error)) {
                std::fprintf(stderr, "horse_gen: %s: %s\n", breed.name.c_str(), error.c_str());
                return 1;
            }
        }
        if (!preview.empty()) {
            std::filesystem::create_directories(preview);
            Preview(h, preview);
        }
        if (anchors) {
            anchorJson += "  \"" + breed.name + "\": {";
            // Tracks whether a comma is needed, as JSON allows none before the first anchor.
            bool first = true;
            for (const hg::Anchor& a : hg::Anchors(h)) {
                char buf[160];
                // Model space of the engine: x mirrored from glTF's.
                std::snprintf(buf, sizeof buf, "%s\"%s\": [%.3f, %.3f, %.3f]", first ? "" : ", ", a.name.c_str(),
                              -a.pos.x, a.pos.y, a.pos.z);
                anchorJson += buf;
                first = false;
            }
            anchorJson += "},\n";
        }
    }
    // Each breed entry ends in a comma and newline; cutting these two characters removes the last
    // comma, then the newline and closing brace are put back. There is always an entry to cut,
    // because an empty file list was refused earlier. Printing waits until here, so a failed run
    // prints no partial JSON.
    if (anchors) std::printf("%s}\n", anchorJson.substr(0, anchorJson.size() - 2).append("\n").c_str());
    // Reached only after every breed succeeded, so a failed run leaves an existing stamp
    // untouched.
    if (!stamp.empty()) std::ofstream(stamp, std::ios::trunc) << "generated\n";
    return 0;
}
