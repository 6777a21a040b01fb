#pragma once

#include <vector>

// What a change of the save record gained, for the HUD's effects.
enum class GainKind { Energy, XP, Money };

struct Gain {
    GainKind kind = GainKind::Energy;
    // The change: energy or experience points gained, coins added (negative when paid).
    float amount = 0;
};

// Gains reach the HUD as events instead of flags inside the record. The record posts them as it
// changes; after each frame's Update pass the gains posted since the last pass become the readable
// batch (LateUpdate and later code read it), which the next pass replaces. Readers do not consume
// the batch, so several can read it.
class Gains {
public:
    static void Post(GainKind kind, float amount);
    // The batch published after this frame's Update pass.
    static const std::vector<Gain>& Read();
    static bool Has(GainKind kind);
    // Gains posted and not yet published.
    static const std::vector<Gain>& Queued();
    // Publishes the queued gains; the world runs it after Update.
    static void Publish();
    // Forgets queued and published gains (play starts on a record).
    static void Clear();
};
