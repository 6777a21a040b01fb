#pragma once

#include "engine/core/component.h"
#include "game/ui/event_listener.h"

// The overlay of a running care game: its progress bar and the info button (the popup's first
// button), which shows the action's help picture.
class StrokePopup : public engine::Behaviour {
public:
    void OnInfoClicked(const EventInfo& info);
};
