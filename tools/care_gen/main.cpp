// care_gen: writes the stable's care tools and box props to content/models/stable/.
//
//   care_gen --content content [--stamp FILE]
//
// The same sources give the same bytes; unchanged files are not written again.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/care_gen/care_models.h"

int main(int argc, char** argv) {
    std::string content, stamp;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--content")) content = argv[i + 1];
        else if (!std::strcmp(argv[i], "--stamp")) stamp = argv[i + 1];
        else {
            std::fprintf(stderr, "care_gen: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (content.empty()) {
        std::fprintf(stderr, "usage: care_gen --content DIR [--stamp FILE]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(content) / "models/stable");
    int failures = 0;
    for (const sg::KitModel& k : care::CareModels()) {
        sg::Model m = k.build();
        sg::BakeOcclusion(m);
        std::string error, path = (fs::path(content) / "models/stable" / (k.name + ".glb")).string();
        if (!meshkit::SaveModel(sg::ToDocument(m), path, error)) {
            std::fprintf(stderr, "care_gen: %s: %s\n", k.name.c_str(), error.c_str());
            ++failures;
        }
    }
    if (failures) return 1;
    if (!stamp.empty()) std::ofstream(stamp) << "ok\n";
    return 0;
}
