// Writes the sample models into a folder (content/models/samples by default), or with
// --fuzz-seeds DIR the small models that seed the model loader's fuzzer.
#include <cstdio>
#include <string>

#include "tools/meshkit/sample_models.h"

namespace {

// Returns 0 or 1 rather than a bool, so that main can OR the results straight into its exit code.
int Save(const meshkit::Document& doc, const std::string& path) {
    std::string error;
    if (meshkit::SaveModel(doc, path, error)) return 0;
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return 1;
}

// Only the .glb: the fuzzer reads no clip settings.
int SaveGlb(const meshkit::Document& doc, const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    FILE* f = nullptr;
    // WriteGlb runs before fopen, so a document it rejects leaves an existing file as it was. An
    // empty error here means that the open failed.
    if (!meshkit::WriteGlb(doc, bytes, error) || !(f = std::fopen(path.c_str(), "wb"))) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.empty() ? "cannot write" : error.c_str());
        return 1;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test, so the file is closed even after a short write. Its own
    // result counts too, since buffered bytes may only be written out then.
    return (std::fclose(f) == 0 && ok) ? 0 : 1;
}

int FuzzSeeds(const std::string& dir) {
    meshkit::SampleOptions small;
    small.name = "small";
    small.sides = 4;
    // 8 is the smallest side CoatTexture will draw.
    small.textureSize = 8;
    // A plain | rather than || calls all four, so one failed seed does not stop the others from
    // being written.
    return SaveGlb(meshkit::SampleTriangle(), dir + "/triangle.glb") |
           SaveGlb(meshkit::SampleTinySkinned(), dir + "/tiny_skinned.glb") |
           SaveGlb(meshkit::SampleSignpost(), dir + "/signpost.glb") |
           SaveGlb(meshkit::SampleQuadruped(small), dir + "/small_quadruped.glb");
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--fuzz-seeds") return FuzzSeeds(argv[2]);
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
    int failed = 0;
    for (const auto& m : models)
        failed |= Save(m.doc, dir + "/" + m.file + ".glb");
    return failed;
}
