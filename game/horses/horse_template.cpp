/*
 * Registers the template's fields with the reflection system, each under its own member name, so
 * that content can fill them by name. The component has no behaviour of its own here.
 */
#include "game/horses/horse_template.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/render/texture.h"

STALLORA_REFLECT(HorseTemplate) {
    t.Field("horseType", &HorseTemplate::horseType);
    t.Field("horseName", &HorseTemplate::horseName);
    t.Field("horseRide", &HorseTemplate::horseRide);
    t.Field("horseStable", &HorseTemplate::horseStable);
    t.Field("ghostHorse", &HorseTemplate::ghostHorse);
    t.Field("iconTexture", &HorseTemplate::iconTexture);
    t.Field("hideObjects", &HorseTemplate::hideObjects);
    t.Field("strokeGameStuff", &HorseTemplate::strokeGameStuff);
    t.Field("pimpItemsTemplate", &HorseTemplate::pimpItemsTemplate);
}
