/*
 * Holds a cache folder to a number of pictures and a number of bytes, and loads single pictures
 * from it. Trim and Full list the folder anew through Pictures at each call, so nothing is
 * remembered between calls and the disk alone decides.
 */
#include "game/device/picture_cache.h"

#include <algorithm>
#include <vector>

#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "engine/render/texture.h"

namespace fs = std::filesystem;

namespace {

struct Entry {
    fs::path path;
    uintmax_t bytes = 0;
    fs::file_time_type time;
};

// Looks at the folder itself, not at folders inside it; a missing folder gives an empty list. The
// endings are compared with case, so a ".PNG" file is neither counted nor removed.
std::vector<Entry> Pictures(const fs::path& dir) {
    std::vector<Entry> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& f : fs::directory_iterator(dir, ec)) {
        const std::string ext = f.path().extension().string();
        if ((ext != ".png" && ext != ".jpg") || !f.is_regular_file(ec)) continue;
        Entry e{f.path(), f.file_size(ec), f.last_write_time(ec)};
        out.push_back(std::move(e));
    }
    return out;
}

} // namespace

int PictureCache::Trim(const fs::path& dir, const fs::path& keep) {
    std::vector<Entry> all = Pictures(dir);
    uintmax_t bytes = 0;
    for (const auto& e : all) bytes += e.bytes;
    if (all.size() <= kMaxPictures && bytes <= kMaxBytes) return 0;
    // Oldest first by the time of last writing; reading a picture does not make it younger.
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    int removed = 0;
    size_t count = all.size();
    for (const auto& e : all) {
        // Asked before each removal, so it stops as soon as both limits hold: 103 small pictures
        // lose three.
        if (count <= kMaxPictures && bytes <= kMaxBytes) break;
        // Paths are compared as written, so `keep` must be spelled as the listing spells it, `dir`
        // joined with the file name. The kept file still counts towards both limits.
        if (e.path == keep) continue;
        std::error_code ec;
        // A file that cannot be removed stays in the totals, and the next oldest goes in its
        // place.
        if (!fs::remove(e.path, ec)) continue;
        engine::Log::Infof("picture cache full: {} removed", e.path.filename().string());
        --count;
        bytes -= e.bytes;
        ++removed;
    }
    return removed;
}

bool PictureCache::Full(const fs::path& dir) {
    std::vector<Entry> all = Pictures(dir);
    uintmax_t bytes = 0;
    for (const auto& e : all) bytes += e.bytes;
    // Reaching a limit is enough here, while Trim acts only beyond it: at exactly 100 pictures
    // this is true and Trim removes nothing.
    return all.size() >= kMaxPictures || bytes >= kMaxBytes;
}

std::shared_ptr<engine::Texture> PictureCache::Read(const fs::path& file, std::string& whyNot) {
    engine::StorageError error;
    auto bytes = engine::Storage::ReadRegularFile(file, kMaxFileBytes, &error);
    if (!bytes) {
        whyNot = error.Message();
        return nullptr;
    }
    auto t = engine::Texture::DecodeQuiet(*bytes, kMaxPixels, whyNot);
    if (t) t->name = file.filename().string();
    return t;
}
