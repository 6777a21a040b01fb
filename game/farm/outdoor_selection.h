#pragma once

#include "game/core/level.h"
#include "game/ui/event_listener.h"

// The outdoor ride selection: tapping a ride's icon (a button carrying a House) loads that ride;
// one more card leads on to the free rides.
class OutdoorSelection : public HouseInside {
public:
    // A ride was chosen in this visit; later taps do nothing while it loads.
    static inline bool m_LevelSelected = false;

    OutdoorSelection() { kind = LevelKind::Selection; }
    void Start() override;
    // The ride icons' handler.
    void OnIconClicked(const EventInfo& info);
    // The free-ride card: on to the free-ride selection.
    void OnFreerideClicked(const EventInfo& info);
};
