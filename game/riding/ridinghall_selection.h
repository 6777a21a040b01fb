#pragma once

#include "game/core/level.h"
#include "game/ui/event_listener.h"

// The riding hall's choice of ride: each icon leads into the hall with its list.
class RidinghallSelection : public HouseInside {
public:
    static inline bool levelSelected = false;

    RidinghallSelection() { kind = LevelKind::Selection; }
    void OnIconClicked(const EventInfo& info);
    void Start() override;
};
