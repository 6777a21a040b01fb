#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/gui.h"

namespace engine {

// Draws a label (or, with box, a panel with its text) through the immediate-mode Gui every frame.
class GuiLabel : public Component {
public:
    std::string text;
    Rect rect{10, 10, 300, 40}; // GUI units: from the top-left, y down
    GuiStyle style;
    bool box = false;

    void OnGUI() override;
};

} // namespace engine
