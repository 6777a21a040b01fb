/*
 * Decodes sound files with libsndfile into 16-bit samples and shares them by content path. The
 * cache holds weak pointers, so a clip is freed with its last user and decoded again on the next
 * Load.
 */
#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <map>

#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/platform/log.h"

namespace engine {

namespace {
std::map<std::string, std::weak_ptr<AudioClip>>& Cache() {
    static std::map<std::string, std::weak_ptr<AudioClip>> c;
    return c;
}
// Ten minutes of stereo: anything longer is not a game sound and would eat memory.
constexpr sf_count_t kMaxFrames = 48000LL * 600;
} // namespace

STALLORA_STATIC_RESET({ Cache().clear(); });

AudioClip::~AudioClip() {
    if (deviceHandle && releaseDevice) releaseDevice(deviceOwner, deviceHandle);
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) {
        // With no open handle, the null argument asks for the error of the failed open.
        Log::Warningf("sound {}: {}", file.string(), sf_strerror(nullptr));
        return nullptr;
    }
    // The limit counts frames, not seconds: 28,800,000 frames are ten minutes at 48000 Hz but
    // twenty at 24000 Hz.
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames > kMaxFrames) {
        Log::Warningf("sound {}: unsupported ({} channels, {} Hz, {} frames)", file.string(), info.channels,
                      info.samplerate, static_cast<long long>(info.frames));
        sf_close(f);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->channels = info.channels;
    clip->frequency = info.samplerate;
    clip->samples.resize(static_cast<size_t>(info.frames * info.channels));
    sf_count_t got = sf_readf_short(f, clip->samples.data(), info.frames);
    // Trims to what was really decoded: if 1000 stereo frames were announced and 900 read, 1800
    // samples remain. A negative count is treated as 0.
    clip->samples.resize(static_cast<size_t>(std::max<sf_count_t>(0, got) * info.channels));
    sf_close(f);
    clip->name = file.filename().string();
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& contentPath) {
    auto& cache = Cache();
    if (auto it = cache.find(contentPath); it != cache.end())
        if (auto c = it->second.lock()) return c;
    if (!Content::IsContentPath(contentPath)) {
        Log::Warningf("sound {}: not a content path", contentPath);
        return nullptr;
    }
    auto clip = LoadFile(Content::root() / contentPath);
    if (!clip) return nullptr;
    clip->name = contentPath;
    // Assignment replaces an expired entry under the same path, which emplace would leave in
    // place.
    cache[contentPath] = clip;
    return clip;
}

// Clips in use stay alive, but a later Load of their path makes a second copy.
void AudioClip::ClearCache() {
    Cache().clear();
}

void Codec<std::shared_ptr<AudioClip>>::Read(const nlohmann::json& j, std::shared_ptr<AudioClip>& v,
                                             LoadContext& c) {
    if (JsonIsNull(j)) {
        v.reset();
        return;
    }
    if (!JsonIsString(j)) {
        c.Error("expected a sound path such as \"sounds/name.wav\"");
        return;
    }
    v = AudioClip::Load(JsonString(j));
    if (!v) c.Error("sound not found: " + JsonString(j));
}

} // namespace engine
