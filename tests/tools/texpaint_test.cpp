// The texture painter paints the same bytes every run, and the shipped pictures are its output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/texture.h"
#include "tools/texpaint/texpaint.h"

namespace {

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(TexturePainter, PaintsTheShippedTilingPicturesAgain) {
    const auto dir = std::filesystem::path(STALLORA_CONTENT_DIR) / "textures/surfaces";
    const auto first = texpaint::PaintAll(), second = texpaint::PaintAll();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        const auto& p = first[i];
        SCOPED_TRACE(p.file);
        ASSERT_FALSE(p.png.empty());
        EXPECT_EQ(p.png, second[i].png) << "not deterministic";
        EXPECT_EQ(ReadFile(dir / p.file), p.png) << "run build/tools/stallora_texpaint content/textures/surfaces";
        // Tiles: the last column runs on into the first about as smoothly as neighbouring
        // columns run into each other.
        auto t = engine::Texture::Decode(p.png, p.file);
        ASSERT_TRUE(t);
        auto step = [&](int x0, int x1) {
            double sum = 0;
            for (int y = 0; y < t->height(); ++y) {
                engine::Color a = t->GetPixel(x0, y), b = t->GetPixel(x1, y);
                sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            }
            return sum / t->height();
        };
        double inside = 0;
        for (int x = 1; x < t->width(); x += t->width() / 8)
            inside += step(x - 1, x) / 8;
        EXPECT_LT(step(t->width() - 1, 0), inside * 2.5 + 0.02);
    }
    EXPECT_EQ(ReadFile(dir / "SOURCES.md"), texpaint::SourcesText(first));
}
