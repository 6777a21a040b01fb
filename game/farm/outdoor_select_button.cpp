/*
 * Chooses a ride icon's picture once, at start, from whether the House on the same object reports
 * itself open. The button is made interactable either way, so a tap on a closed ride still reaches
 * its handler.
 */
#include "game/farm/outdoor_select_button.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/farm/house.h"

STALLORA_REFLECT(OutdoorSelectButton) {
    t.Field("textureAvailable", &OutdoorSelectButton::textureAvailable);
    t.Field("textureUnavailable", &OutdoorSelectButton::textureUnavailable);
    t.Field("m_Image", &OutdoorSelectButton::m_Image);
    t.Field("m_Button", &OutdoorSelectButton::m_Button);
}

void OutdoorSelectButton::Start() {
    House* house = gameObject()->GetComponent<House>();
    // No House counts as open, so house is never null where the warning reads its name.
    const bool open = !house || house->IsOpen();
    if (!open) engine::Log::Warningf("outdoor ride {} has no scene", house->levelName);
    if (engine::RawImage* image = m_Image.get()) {
        if (open || !textureUnavailable)
            image->texture = textureAvailable;
        else
            image->texture = textureUnavailable;
    }
    if (engine::Button* button = m_Button.get()) button->interactable = true;
}
