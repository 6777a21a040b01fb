// scenery_gen: makes the scenery kit (buildings, fences, props, plants, stable interior) and the
// ground of the outdoor scenes (height and paint maps, water, fences, banks and tree belts).
//
//   scenery_gen --content content --sites tools/scenery_gen/sites [--stamp FILE]
//
// Models go to content/models/scenery/, site pieces to content/models/scenery/sites/ and the
// maps to content/textures/terrain/. The same sources always give the same bytes, and files
// that would not change are not written again.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/scenery_gen/kit.h"
#include "tools/scenery_gen/site.h"

int main(int argc, char** argv) {
    std::string content, sites, stamp, only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--content")) content = argv[i + 1];
        else if (!std::strcmp(argv[i], "--sites")) sites = argv[i + 1];
        else if (!std::strcmp(argv[i], "--stamp")) stamp = argv[i + 1];
        else if (!std::strcmp(argv[i], "--only")) only = argv[i + 1];
        else {
            std::fprintf(stderr, "scenery_gen: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (content.empty()) {
        std::fprintf(stderr, "usage: scenery_gen --content DIR [--sites DIR] [--only NAME] [--stamp FILE]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(content) / "models/scenery");
    int failures = 0;
    for (const sg::KitModel& k : sg::KitModels()) {
        if (!only.empty() && k.name != only) continue;
        sg::Model m = k.build();
        sg::BakeOcclusion(m);
        std::string error, path = (fs::path(content) / "models/scenery" / (k.name + ".glb")).string();
        if (!meshkit::SaveModel(sg::ToDocument(m), path, error)) {
            std::fprintf(stderr, "scenery_gen: %s: %s\n", k.name.c_str(), error.c_str());
            ++failures;
        }
    }
    if (!sites.empty() && only.empty())
        for (const auto& e : fs::directory_iterator(sites)) {
            if (e.path().extension() != ".json") continue;
            std::string error;
            if (!sg::MakeSite(e.path().string(), content, error)) {
                std::fprintf(stderr, "scenery_gen: %s: %s\n", e.path().string().c_str(), error.c_str());
                ++failures;
            }
        }
    if (failures) return 1;
    if (!stamp.empty()) std::ofstream(stamp) << "ok\n";
    return 0;
}
