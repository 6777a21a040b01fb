// Writes the sample models into a folder (content/models/samples by default).
#include <cstdio>
#include <string>

#include "tools/meshkit/sample_models.h"

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "content/models/samples";
    meshkit::SampleOptions pony;
    pony.name = "pony";
    pony.size = 0.8f;
    pony.coat = {0.85f, 0.8f, 0.72f};
    pony.spots = {0.25f, 0.16f, 0.1f};
    const struct {
        std::string file;
        meshkit::Document doc;
    } models[] = {{"critter", meshkit::SampleQuadruped()},
                  {"pony", meshkit::SampleQuadruped(pony)},
                  {"signpost", meshkit::SampleSignpost()}};
    for (const auto& m : models) {
        std::string error;
        if (!meshkit::SaveModel(m.doc, dir + "/" + m.file + ".glb", error)) {
            std::fprintf(stderr, "%s: %s\n", m.file.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
