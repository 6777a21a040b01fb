/*
 * Registers the fields of House and InAppConnection for reflection, and answers IsOpen by looking
 * up levelName in the content on each call, without caching.
 */
#include "game/farm/house.h"

#include "engine/data/content.h"
#include "engine/data/reflect.h"

STALLORA_ENUM_NAMES(InAppType, STALLORA_IN_APP_TYPES);

STALLORA_REFLECT(House) {
    t.Field("levelName", &House::levelName);
    t.Field("labelLocaId", &House::labelLocaId);
    t.Field("comingSoonLocaId", &House::comingSoonLocaId);
}

STALLORA_REFLECT(InAppConnection) {
    t.Field("inAppType", &InAppConnection::inAppType);
}

bool House::IsOpen() const {
    return engine::Content::SceneExists(levelName);
}
