#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class Texture;
}

// The limits of the downloaded banner pictures (news and cross promotion): how many and how many
// bytes a cache folder keeps, and how large a picture may be. A banner is 768 x 256 pixels, a
// sheet of banners 1024 x 1024; nothing larger is decoded.
class PictureCache {
public:
    static constexpr size_t kMaxPictures = 100;
    static constexpr uintmax_t kMaxBytes = uintmax_t{48} << 20;
    static constexpr int64_t kMaxPixels = int64_t{1024} * 1024;
    // A cached picture file is never larger than a download may be.
    static constexpr size_t kMaxFileBytes = size_t{4} << 20;

    // Removes the oldest pictures (".png" and ".jpg" files) of a cache folder until at most
    // kMaxPictures files of at most kMaxBytes remain; `keep` is never removed. Each removal is
    // logged; returns how many went.
    static int Trim(const std::filesystem::path& dir, const std::filesystem::path& keep = {});
    // Whether the folder holds as many pictures or bytes as it may.
    static bool Full(const std::filesystem::path& dir);
    // Reads and decodes a cached picture within the limits; none (the reason in `whyNot`) when it
    // is missing, too large or no PNG or JPEG. Safe on any thread.
    static std::shared_ptr<engine::Texture> Read(const std::filesystem::path& file, std::string& whyNot);
};
