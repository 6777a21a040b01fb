/*
 * Asks the virtual GetCount() once per update, writes the number into the text and switches the
 * objects of text and background on or off together. Either reference may be unset.
 */
#include "game/ui/read_counter.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

STALLORA_REFLECT(ReadCounter) {
    t.Field("bg", &ReadCounter::bg);
    t.Field("txt", &ReadCounter::txt);
    t.Op("UpdateCounterValue", &ReadCounter::UpdateCounterValue);
}

void ReadCounter::UpdateCounterValue() {
    int count = GetCount();
    bool show = count > 0;
    if (txt) {
        txt->text = std::to_string(count);
        txt->gameObject()->SetActive(show);
    }
    if (bg) bg->gameObject()->SetActive(show);
}
