/*
 * Registers both neighbour references by name with the reflection system.
 */
#include "game/framework/scene_object_linked_list.h"

#include "engine/data/reflect.h"

STALLORA_REFLECT(SceneObjectLinkedList) {
    t.Field("prev", &SceneObjectLinkedList::prev);
    t.Field("next", &SceneObjectLinkedList::next);
}
