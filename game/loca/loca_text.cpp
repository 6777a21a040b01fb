/*
 * Writes the looked-up text and the chosen font into the Text component of the same object once,
 * in Awake, so nothing here refreshes the label after a later change of language.
 */
#include "game/loca/loca_text.h"

#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/ui/text.h"
#include "game/loca/loca_manager.h"

STALLORA_REFLECT(LocaText) {
    t.Field("id", &LocaText::id);
    t.Field("setFont", &LocaText::setFont);
    t.Field("fontType", &LocaText::fontType);
}

void LocaText::Awake() {
    auto* label = gameObject()->GetComponent<engine::Text>();
    if (!label) {
        engine::Log::Errorf("LocaText: no text component found in {}", gameObject()->name);
        return;
    }
    if (!id.empty()) label->text = LocaManager::GetString(id);
    // Without a font for this type the label keeps its own.
    if (setFont)
        if (auto font = FontManager::GetFont(fontType)) label->font = font;
    SetEnabled(false);
}
