// Any bytes given to the model loader: no crash, no unbounded allocation, and whatever it accepts
// is consistent enough to draw (indices inside the vertices, joints inside the bind poses).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/model/model.h"
#include "engine/platform/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetLevel(engine::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto model = engine::Model::Parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                      "models/fuzz.glb", error);
    if (!model) return 0;
    for (const auto& mesh : model->meshes) {
        for (uint32_t i : mesh->indices)
            if (i >= mesh->vertices.size()) std::abort();
        if (mesh->indices.size() % 3) std::abort();
        if (!mesh->boneWeights.empty() && mesh->boneWeights.size() != mesh->vertices.size()) std::abort();
        for (const auto& w : mesh->boneWeights)
            for (int k = 0; k < 4; ++k)
                if (w.weights[k] > 0 && w.joints[static_cast<size_t>(k)] >= mesh->bindposes.size())
                    std::abort();
    }
    for (const auto& clip : model->clips)
        for (const auto& track : clip->tracks)
            if (track.times.size() != track.values.size() || track.times.empty()) std::abort();
    return 0;
}
