/*
 * Buffers gains in two lists so that readers see one steady batch per frame. Post appends to the
 * queue, and a world system swaps it into the readable list after Update.
 */
#include "game/save/gains.h"

#include <algorithm>
#include <memory>

#include "engine/core/world.h"
#include "engine/runtime/runtime.h"

namespace {
std::vector<Gain> s_queued;
std::vector<Gain> s_published;

class GainsSystem : public engine::WorldSystem {
public:
    void AfterUpdate() override { Gains::Publish(); }
};
} // namespace

STALLORA_STATIC_RESET({ Gains::Clear(); });
STALLORA_SYSTEMS(30, [](engine::Runtime& r) { r.world().AddSystem(std::make_unique<GainsSystem>()); });

void Gains::Post(GainKind kind, float amount) {
    s_queued.push_back({kind, amount});
}

// The reference stays valid, but its contents change at the next Publish or Clear.
const std::vector<Gain>& Gains::Read() {
    return s_published;
}

bool Gains::Has(GainKind kind) {
    return std::any_of(s_published.begin(), s_published.end(),
                       [kind](const Gain& g) { return g.kind == kind; });
}

const std::vector<Gain>& Gains::Queued() {
    return s_queued;
}

void Gains::Publish() {
    // The swap brings the old batch into the queue, so the clear after it drops that batch and not
    // the new one.
    s_published.swap(s_queued);
    s_queued.clear();
}

void Gains::Clear() {
    s_queued.clear();
    s_published.clear();
}
