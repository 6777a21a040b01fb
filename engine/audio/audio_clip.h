#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/reflect.h"

namespace engine {

// Decoded sound (16-bit samples, interleaved channels), from WAV or OGG through libsndfile.
class AudioClip {
public:
    ~AudioClip();
    std::string name;
    int channels = 1;
    int frequency = 44100;
    std::vector<int16_t> samples;

    float length() const {
        return channels > 0 && frequency > 0
                   ? static_cast<float>(samples.size()) / static_cast<float>(channels * frequency)
                   : 0.0f;
    }

    // Decodes a file; none (logged) when it is not a sound.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);
    // A sound from content/ by its path there ("sounds/birds.ogg"); loaded once and shared.
    static std::shared_ptr<AudioClip> Load(const std::string& contentPath);
    static void ClearCache();

    // Device data.
    mutable uint32_t deviceHandle = 0;
    mutable const void* deviceOwner = nullptr;
    static inline void (*releaseDevice)(const void* owner, uint32_t handle) = nullptr;
};

// Content fields that name a sound: "sounds/name.wav" or null.
template <> struct Codec<std::shared_ptr<AudioClip>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<AudioClip>& v, LoadContext& c);
    static void Remap(std::shared_ptr<AudioClip>&, const RemapContext&) {}
};

} // namespace engine
