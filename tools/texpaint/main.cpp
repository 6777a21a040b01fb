// The texture painter: paints the tiling surface pictures of the scenery and writes them as PNG
// files with a list of their sources (SOURCES.md). A second run writes the same bytes.
//
//     stallora_texpaint [OUTPUT_DIR]     (default: content/textures/surfaces)
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/texpaint/texpaint.h"

int main(int argc, char** argv) {
    std::filesystem::path out = argc > 1 ? argv[1] : "content/textures/surfaces";
    std::filesystem::create_directories(out);
    const auto pictures = texpaint::PaintAll();
    for (const auto& p : pictures) {
        std::ofstream file(out / p.file, std::ios::binary);
        file << p.png;
        if (p.png.empty() || !file) {
            std::fprintf(stderr, "cannot write %s\n", (out / p.file).string().c_str());
            return 1;
        }
        std::printf("%s\n", (out / p.file).string().c_str());
    }
    std::ofstream(out / "SOURCES.md", std::ios::binary) << texpaint::SourcesText(pictures);
    return 0;
}
