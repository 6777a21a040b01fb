/*
 * Turns PNG and JPEG bytes into RGBA pixels, shares loaded content pictures by path, and encodes
 * pixels back for saving. Loads run from Load through LoadFile and Decode to DecodeQuiet, which
 * does the checks and the decoding, while the outer layers add the cache, the file read and the
 * logging. A texture holds decoded pixels, kept encoded bytes or, after a release, just its size.
 * Reading kept bytes goes through DecodeKept first, which swaps them for pixels.
 */
#include "engine/render/texture.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <map>

#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"

namespace engine {

namespace {
// Weak pointers let a picture die with its last user; its key stays behind and is filled again by
// the next load.
std::map<std::string, std::weak_ptr<Texture>>& Cache() {
    static std::map<std::string, std::weak_ptr<Texture>> c;
    return c;
}

// stb's write callback: the encoded bytes are appended to a std::string.
void AppendTo(void* ctx, void* data, int size) {
    // stb may hand over its output in several pieces, so each call adds to the string instead of
    // replacing it.
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// PNG bytes of rows (top row first); empty when stb cannot encode them.
std::string PngBytes(int width, int height, int channels, const uint8_t* rows) {
    std::string out;
    // The last argument is the row stride: rows must be packed without padding. Partial output is
    // dropped on failure, so callers can take an empty string as the failure sign.
    if (!stbi_write_png_to_func(AppendTo, &out, width, height, channels, rows, width * channels)) out.clear();
    return out;
}
} // namespace

STALLORA_STATIC_RESET({ Cache().clear(); });

Texture::Texture(int width, int height, Color fill) {
    Resize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(x, y, fill);
}

Texture::~Texture() {
    // Handle 0 means nothing was uploaded, and the callback stays null until a renderer sets it.
    if (gpuHandle && releaseGpu) releaseGpu(gpuOwner, gpuHandle);
}

// Discards the old picture without decoding it and starts from transparent black. A released
// texture becomes readable and writable again.
void Texture::Resize(int width, int height) {
    std::string().swap(m_encoded);
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    // Widening the first factor makes the whole product size_t, so large sizes do not overflow
    // int.
    m_pixels.assign(static_cast<size_t>(m_width) * m_height * 4, 0);
    m_released = false;
    Changed();
}

// Swapping with temporaries gives the memory back, where clear() would keep the capacity. The
// version stays put, because the picture itself has not changed.
void Texture::ReleasePixels() {
    std::string().swap(m_encoded);
    std::vector<uint8_t>().swap(m_pixels);
    m_released = true;
}

// Nothing is decoded here: width and height must be what the bytes decode to, or the first read
// yields a grey picture.
std::shared_ptr<Texture> Texture::Encoded(std::string bytes, int width, int height) {
    auto t = std::make_shared<Texture>();
    t->m_width = std::max(0, width);
    t->m_height = std::max(0, height);
    t->m_encoded = std::move(bytes);
    return t;
}

void Texture::DecodeKept() const {
    std::string bytes;
    // Emptying m_encoded up front makes this a single attempt: after a failure, later reads find
    // the grey pixels and do not decode again.
    bytes.swap(m_encoded);
    std::string why;
    auto decoded = DecodeQuiet(bytes, kMaxPixels, why);
    if (decoded && decoded->m_width == m_width && decoded->m_height == m_height) {
        m_pixels = std::move(decoded->m_pixels);
        return;
    }
    // The bytes were checked when kept; a picture that still fails shows as a grey one.
    Log::Errorf("picture {}: {}", name, decoded ? "its size changed on decoding" : why);
    m_pixels.assign(static_cast<size_t>(m_width) * m_height * 4, 128);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_released) return {0, 0, 0, 0};
    if (!m_encoded.empty()) DecodeKept();
    // Four bytes per pixel, row by row: in a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 +
    // 1) * 4 = 36.
    const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Writes outside the picture or after a release are ignored. The version is not raised, so a batch
// of edits needs one Changed() at its end.
void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_released) return;
    if (!m_encoded.empty()) DecodeKept();
    uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    // Clamping keeps the cast in range and the added 0.5 rounds to nearest: 0.5 gives 128, and 1
    // gives 255.5, cut to 255.
    auto b = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    p[0] = b(c.r), p[1] = b(c.g), p[2] = b(c.b), p[3] = b(c.a);
}

bool Texture::IsPngOrJpeg(std::string_view bytes) {
    static constexpr std::string_view png("\x89PNG\r\n\x1a\n", 8), jpeg("\xff\xd8\xff", 3);
    return bytes.starts_with(png) || bytes.starts_with(jpeg);
}

std::shared_ptr<Texture> Texture::DecodeQuiet(std::string_view bytes, int64_t maxPixels, std::string& whyNot) {
    int w = 0, h = 0, n = 0;
    // stb takes the length as an int, so longer input is refused before the cast below.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        whyNot = "no data";
        return nullptr;
    }
    // The image library reads more formats than the game ships or a server may send; only PNG
    // and JPEG are pictures here, known by their first bytes whatever the name or type says.
    if (!IsPngOrJpeg(bytes)) {
        whyNot = "not a picture (neither PNG nor JPEG)";
        return nullptr;
    }
    const auto* raw = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    // Reads just the header, so the size limit is applied before the full decode allocates pixels.
    if (!stbi_info_from_memory(raw, size, &w, &h, &n)) {
        whyNot = std::string("cannot decode: not a picture (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    // The product is taken in 64 bits, as 65536 x 65536 would overflow an int. A picture exactly
    // at the limit passes: 16384 x 4096 equals the default maximum.
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > maxPixels) {
        whyNot = fmt::format("{} x {} pixels is more than the {} allowed", w, h, maxPixels);
        return nullptr;
    }
    // The final 4 asks for RGBA whatever the file holds, which the copy of w * h * 4 bytes relies
    // on; n still reports the file's own channel count.
    stbi_uc* data = stbi_load_from_memory(raw, size, &w, &h, &n, 4);
    if (!data) {
        whyNot = std::string("cannot decode (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->m_width = w;
    t->m_height = h;
    t->m_pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    // The buffer belongs to stb and goes back through its own free function once copied.
    stbi_image_free(data);
    return t;
}

std::shared_ptr<Texture> Texture::Decode(std::string_view bytes, const std::string& nameForLog, int64_t maxPixels) {
    std::string why;
    auto t = DecodeQuiet(bytes, maxPixels, why);
    if (!t) {
        Log::Warningf("picture {}: {}", nameForLog, why);
        return nullptr;
    }
    t->name = nameForLog;
    return t;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file) {
    auto bytes = Storage::ReadFile(file);
    if (!bytes) {
        Log::Warningf("picture {}: cannot read the file", file.string());
        return nullptr;
    }
    return Decode(*bytes, file.string());
}

std::shared_ptr<Texture> Texture::Load(const std::string& contentPath) {
    auto& cache = Cache();
    // An expired entry fails lock() and falls through to a fresh load that overwrites it. Failed
    // loads are not cached, so a later call tries again.
    if (auto it = cache.find(contentPath); it != cache.end())
        if (auto t = it->second.lock()) return t;
    // Content paths stay inside the content folder.
    if (!Content::IsContentPath(contentPath)) {
        Log::Warningf("picture {}: not a content path", contentPath);
        return nullptr;
    }
    auto t = LoadFile(Content::root() / contentPath);
    if (!t) return nullptr;
    // Replaces the full file path that LoadFile gave as the name.
    t->name = contentPath;
    cache[contentPath] = t;
    return t;
}

const std::shared_ptr<Texture>& Texture::White() {
    // One object shared by all callers, so an edit to it would show everywhere. It lives outside
    // the cache and survives ClearCache.
    static const std::shared_ptr<Texture> white = std::make_shared<Texture>(1, 1);
    return white;
}

void Texture::ClearCache() {
    // Pictures in use stay valid, but the next Load of their path makes a second, separate object.
    Cache().clear();
}

bool Picture::WritePng(const std::filesystem::path& file, int width, int height, int channels,
                       const uint8_t* rows) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || !rows) return false;
    std::string out = PngBytes(width, height, channels, rows);
    if (out.empty()) {
        Log::Errorf("cannot encode the picture {}", file.string());
        return false;
    }
    // Screenshot folders are made on demand; the writer itself never creates folders.
    std::error_code ec;
    // The error code keeps this from throwing; a folder that could not be made shows up as a
    // failed write below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!Storage::WriteFileAtomic(file, out)) {
        Log::Errorf("cannot write the picture {}", file.string());
        return false;
    }
    return true;
}

std::string Picture::EncodePng(const Texture& texture) {
    if (texture.width() <= 0 || texture.height() <= 0) return {};
    // pixels() decodes a picture still kept as bytes, so encoding one costs a decode first.
    return PngBytes(texture.width(), texture.height(), 4, texture.pixels().data());
}

std::string Picture::EncodeJpeg(const Texture& texture, int quality) {
    std::string out;
    if (texture.width() <= 0 || texture.height() <= 0) return out;
    stbi_write_jpg_to_func(AppendTo, &out, texture.width(), texture.height(), 4, texture.pixels().data(),
                           std::clamp(quality, 1, 100));
    return out;
}

void Codec<std::shared_ptr<Texture>>::Read(const nlohmann::json& j, std::shared_ptr<Texture>& v,
                                           LoadContext& c) {
    if (JsonIsNull(j)) {
        v.reset();
        return;
    }
    // A value of the wrong type leaves v as it was, while a failed load below sets it to null.
    if (!JsonIsString(j)) {
        c.Error("expected a picture path such as \"textures/name.png\"");
        return;
    }
    v = Texture::Load(JsonString(j));
    if (!v) c.Error("picture not found: " + JsonString(j));
}

} // namespace engine
