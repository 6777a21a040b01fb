#pragma once

#include "game/core/level.h"
#include "game/ui/event_listener.h"

// The free rides as a grid of icons: each icon carries a House naming the ride's scene.
class RideSelection : public HouseInside {
public:
    // A ride was chosen in this visit; later taps do nothing while it loads.
    static inline bool levelSelected = false;

    RideSelection() { kind = LevelKind::Selection; }
    void Start() override;
    // The icons' handler.
    void OnIconClicked(const EventInfo& info);
};
