/*
 * Exposes the label's fields to reflection and, in OnGUI, draws the text through Gui::Box or
 * Gui::Label as box chooses.
 */
#include "engine/ui/gui_label.h"

#include "engine/data/reflect.h"

namespace engine {

STALLORA_REFLECT(GuiLabel) {
    t.Field("text", &GuiLabel::text);
    t.Field("rect", &GuiLabel::rect);
    t.Field("style", &GuiLabel::style);
    t.Field("box", &GuiLabel::box);
}

void GuiLabel::OnGUI() {
    if (box)
        Gui::Box(rect, text, &style);
    else
        Gui::Label(rect, text, &style);
}

} // namespace engine
