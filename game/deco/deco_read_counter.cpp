#include "game/deco/deco_read_counter.h"

#include <algorithm>

#include "engine/core/routine.h"
#include "engine/data/reflect.h"
#include "game/deco/deco_manager.h"
#include "game/save/save_data.h"

STALLORA_REFLECT(DecoReadCounter) {
    t.Base<ReadCounter>();
}

int DecoReadCounter::GetCount() {
    SaveData* save = SaveData::Running();
    if (!save) return 0;
    // As the catalogue has always counted it: ids are dense, so this is the items not yet seen.
    return std::max(0, DecoManager::GetMaxDecoId() + 1 - save->highestKnownDecoId -
                           DecoManager::GetDefaultItemsCount());
}

void DecoReadCounter::Start() {
    UpdateCounterValue();
}

void DecoReadCounter::OnEnable() {
    StartCoroutine(RefreshAtEndOfFrame());
}

engine::Routine DecoReadCounter::RefreshAtEndOfFrame() {
    co_await engine::EndOfFrame{};
    UpdateCounterValue();
}
