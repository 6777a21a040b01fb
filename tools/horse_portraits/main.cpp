// horse_portraits: paints each breed's round portrait icon (the HUD's breed icon) from the breed's
// own generated horse, seen from the front left at head height.
//
//   horse_portraits --out content/textures/horses content/breeds/*.json
//
// Writes icon_<Name>.png (256 x 256, transparent outside the round frame). The same breed file
// always gives the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/horse_gen/horse.h"
#include "tools/horse_gen/image.h"
#include "tools/horse_gen/preview.h"

namespace {

using hg::vec3;
using hg::vec4;

constexpr int kSize = 256;
constexpr int kSuper = 3; // rendered this many times larger, then averaged down: smooth edges

// The game's palette: cream frame, a darker edge, a warm meadow and sky backdrop.
const vec3 kCream(255 / 255.f, 244 / 255.f, 222 / 255.f);
const vec3 kEdge(139 / 255.f, 90 / 255.f, 43 / 255.f);

hg::Image Portrait(const hg::HorseParts& h) {
    using namespace hg;
    const Skeleton& s = h.skel;
    const float k = s.withers.y / 1.6f;
    std::vector<mat4> rest = SkinMatrices(s, Pose(s.bones.size()));
    std::vector<PreviewItem> items;
    auto add = [&](const Mesh& m, const Image* tex) {
        if (m.idx.empty()) return;
        PreviewItem it;
        it.mesh = &m;
        it.texture = tex;
        it.skinning = &rest;
        items.push_back(it);
    };
    add(h.body, &h.coat);
    add(h.eyes, &h.eye);
    add(h.hair, &h.hairAtlas);
    add(h.horn, nullptr);
    // Head and the top of the neck, a little from the side so ears, eye and blaze all show.
    vec3 target = s.poll + s.headDir * (0.22f * k) + vec3(0, -0.02f, -0.1f) * k;
    PreviewCamera cam{target + vec3(1.25f, 0.12f, 1.75f) * k, target, 30};
    const int big = kSize * kSuper;
    Image img = RenderPreview(items, cam, big, big, false);

    Image out(kSize, kSize, vec4(0));
    const float c = kSize * 0.5f, outer = kSize * 0.5f - 2.0f, ring = 9.0f, edge = 3.0f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            vec4 sum(0);
            for (int sy = 0; sy < kSuper; ++sy)
                for (int sx = 0; sx < kSuper; ++sx) sum += img.Get(x * kSuper + sx, y * kSuper + sy);
            vec3 pic = vec3(sum) / float(kSuper * kSuper);
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            // Inside the frame the picture, then the cream ring with a wooden edge, then nothing.
            float inPic = std::clamp(outer - ring - d + 0.5f, 0.0f, 1.0f);
            float inEdge = std::clamp(outer - d + 0.5f, 0.0f, 1.0f);
            float inCream = std::clamp(outer - edge - d + 0.5f, 0.0f, 1.0f);
            vec3 frame = glm::mix(kEdge, kCream, inCream);
            vec3 col = glm::mix(frame, pic, inPic);
            out.Set(x, y, vec4(col, inEdge));
        }
    return out;
}

int Usage() {
    std::fprintf(stderr, "usage: horse_portraits --out DIR [--stamp FILE] BREED.json...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string out, stamp;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--stamp" && i + 1 < argc) stamp = argv[++i];
        else if (!a.empty() && a[0] == '-') return Usage();
        else files.push_back(a);
    }
    if (files.empty() || out.empty()) return Usage();
    std::filesystem::create_directories(out);
    for (const std::string& f : files) {
        hg::Breed breed;
        try {
            breed = hg::LoadBreed(f);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "horse_portraits: %s\n", e.what());
            return 1;
        }
        hg::BuildOptions opt;
        opt.clips = false;
        opt.gear = false;
        opt.threads = 2;
        hg::HorseParts h = hg::BuildHorse(breed, opt);
        std::string bytes = hg::EncodePng(Portrait(h), true);
        std::string path = out + "/icon_" + breed.name + ".png";
        // Unchanged pictures are not rewritten, so nothing downstream rebuilds.
        std::ifstream old(path, std::ios::binary);
        std::string before((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
        if (before != bytes && !hg::WriteFile(path, bytes)) {
            std::fprintf(stderr, "horse_portraits: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (!stamp.empty()) std::ofstream(stamp, std::ios::trunc) << "generated\n";
    return 0;
}
