#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/ui/event_listener.h"

namespace engine {
class Text;
}

// The overlay of a running care game: what is being done, its progress bar and the info button
// (the popup's first button), which shows the action's help picture.
class StrokePopup : public engine::Behaviour {
public:
    // Names the running action.
    engine::Ref<engine::Text> title;

    void OnInfoClicked(const EventInfo& info);
    // Opens the help picture of the running action (it pauses the game while open).
    static void ShowHelpPicture();

    void Update() override;

private:
    std::string m_shown;
};
