#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/reflect.h"

namespace engine {

// A picture in memory (RGBA, 8 bits per channel, first row at the top). The renderer uploads it
// when `version` changes, so code that edits `pixels` calls Changed().
class Texture {
public:
    Texture() = default;
    Texture(int width, int height, Color fill = {1, 1, 1, 1});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::vector<uint8_t>& pixels() {
        if (!m_encoded.empty()) DecodeKept();
        return m_pixels;
    }
    const std::vector<uint8_t>& pixels() const {
        if (!m_encoded.empty()) DecodeKept();
        return m_pixels;
    }
    void Resize(int width, int height);
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void Changed() { ++m_version; }
    uint64_t version() const { return m_version; }

    // Name it was loaded under ("textures/grass.png"), for logs.
    std::string name;
    // Smooth (linear) or blocky (nearest) sampling.
    bool smooth = true;
    // Tiled beyond 0..1 (true) or held at the edge colour. Materials' surface pictures repeat
    // and have mipmaps; they are read with the anisotropic filtering of the quality level.
    bool repeat = false;
    // Smaller copies for distant surfaces (no shimmer on model textures); not for pictures
    // that change often.
    bool mipmaps = false;
    // Pictures only the renderer reads (a model's): their pixels are let go once the graphics
    // library holds its own copy (software GL keeps it in main memory too).
    bool releaseAfterUpload = false;
    // Lets go of the pixels, keeping the size; reading them gives transparent black after this.
    void ReleasePixels();
    // A picture kept as its PNG or JPEG bytes (checked, `width` x `height`) and decoded the first
    // time its pixels are read: a model's pictures that are never drawn (gear nobody wears)
    // then cost their file size, not four bytes a pixel.
    static std::shared_ptr<Texture> Encoded(std::string bytes, int width, int height);
    bool pixelsEncoded() const { return !m_encoded.empty(); }
    bool pixelsReleased() const { return m_released; }

    // Pictures larger than this many pixels are refused unless a caller allows more.
    static constexpr int64_t kMaxPixels = int64_t{8192} * 8192;
    // Decodes PNG or JPEG bytes; none (logged) when they are not a picture or hold more than
    // maxPixels pixels (checked from the header, before any pixel memory is taken).
    static std::shared_ptr<Texture> Decode(std::string_view bytes, const std::string& nameForLog,
                                           int64_t maxPixels = kMaxPixels);
    // The same without logging: the reason for none goes to `whyNot`. Safe off the main thread.
    // Bytes that do not begin as a PNG or a JPEG are refused before the decoder sees them.
    static std::shared_ptr<Texture> DecodeQuiet(std::string_view bytes, int64_t maxPixels, std::string& whyNot);
    // Whether bytes begin with the signature of a PNG or a JPEG file.
    static bool IsPngOrJpeg(std::string_view bytes);
    static std::shared_ptr<Texture> LoadFile(const std::filesystem::path& file);
    // A picture from content/ by its path there ("textures/grass.png"); loaded once and shared.
    static std::shared_ptr<Texture> Load(const std::string& contentPath);
    // A 1 x 1 white picture.
    static const std::shared_ptr<Texture>& White();
    static void ClearCache();

    // Backend data: set and read by the renderer only.
    mutable uint32_t gpuHandle = 0;
    mutable uint64_t gpuVersion = 0;
    mutable const void* gpuOwner = nullptr;
    // Called when a texture with a GPU handle goes away (the renderer frees it).
    static inline void (*releaseGpu)(const void* owner, uint32_t handle) = nullptr;

private:
    void DecodeKept() const;
    int m_width = 0, m_height = 0;
    // Decoding kept bytes is a read: both may change behind a const picture.
    mutable std::vector<uint8_t> m_pixels;
    mutable std::string m_encoded;
    uint64_t m_version = 1;
    bool m_released = false;
};

// Encoding of screenshots and saved pictures.
class Picture {
public:
    // Writes RGB or RGBA rows (top row first) as a PNG; false (logged) on failure.
    static bool WritePng(const std::filesystem::path& file, int width, int height, int channels,
                         const uint8_t* rows);
    // PNG bytes of a texture.
    static std::string EncodePng(const Texture& texture);
    // JPEG bytes of a texture (quality 1..100; transparency is dropped).
    static std::string EncodeJpeg(const Texture& texture, int quality = 90);
};

// Content fields that name a picture: "textures/name.png", or null.
template <> struct Codec<std::shared_ptr<Texture>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Texture>& v, LoadContext& c);
    static void Remap(std::shared_ptr<Texture>&, const RemapContext&) {}
};

} // namespace engine
