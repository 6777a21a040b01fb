/*
 * Keeps the horse templates built from prefabs and looks up the running savegame's horses by slot
 * or breed. FindHorses must run first: it starts reading the models and marks the templates as
 * pending, and the first use of horseTemplates builds them. The savegame lookups ask
 * SaveData::Running each time and cope with there being none. AddHorse joins both sides, taking
 * the new record's name from the breed's template.
 */
#include "game/horses/horse_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/resources.h"
#include "engine/model/model.h"
#include "engine/platform/log.h"
#include "game/horses/horse_template.h"
#include "game/loca/loca_manager.h"

namespace {
// A ref can run empty, so the searches by type test an entry before reading it.
std::vector<engine::Ref<HorseTemplate>> s_templates;
// FindHorses ran and the templates are still to be built.
bool s_pending = false;

// The breed models are most of the templates' weight: they are read while the menus run, and the
// templates built the first time play asks for a horse.
void EnsureTemplates() {
    if (!s_pending) return;
    // Cleared before the load, so a call that comes back here meanwhile does not start a second
    // one, and an empty result is not tried again until the next FindHorses.
    s_pending = false;
    for (engine::GameObject* g : engine::Resources::LoadAll("horses")) {
        engine::Log::Infof("horse prefab: {}", g->name);
        if (auto* t = g->GetComponent<HorseTemplate>())
            s_templates.emplace_back(t);
        else
            engine::Log::Errorf("horse prefab {} has no HorseTemplate: skipped", g->name);
    }
}
} // namespace

STALLORA_STATIC_RESET({
    s_templates.clear();
    s_pending = false;
    HorseManager::isBreedWithheld = nullptr;
});

std::vector<engine::Ref<HorseTemplate>>& HorseManager::horseTemplates() {
    EnsureTemplates();
    return s_templates;
}

void HorseManager::FindHorses() {
    // Running it again drops the old templates, and the next use builds them anew.
    s_templates.clear();
    s_pending = true;
    engine::Model::Prefetch(engine::Resources::ModelsOf("horses", {"pimpItemsTemplate"}));
}

int HorseManager::GetNumHorses() {
    return static_cast<int>(horseTemplates().size());
}

HorseTemplate* HorseManager::GetHorseTemplate(HorseType type) {
    for (auto& t : horseTemplates())
        if (t && t->horseType == type) return t.get();
    engine::Log::Errorf("no horse prefab found for horsetype: {}", HorseTypeName(type));
    return nullptr;
}

HorseTemplate* HorseManager::GetHorseTemplateForSlot(int slot) {
    SaveData* save = SaveData::Running();
    // The test for a negative slot comes before the cast to an unsigned index. With three horses,
    // slots 0 to 2 pass.
    if (!save || !save->horses || slot < 0 || static_cast<size_t>(slot) >= save->horses->size()) return nullptr;
    return GetHorseTemplate((*save->horses)[static_cast<size_t>(slot)].horseType);
}

HorseTemplate* HorseManager::GetCurrentHorseModel() {
    SaveData* save = SaveData::Running();
    return save ? GetHorseTemplateForSlot(save->activeHorseSlot) : nullptr;
}

Horse* HorseManager::GetHorse() {
    SaveData* save = SaveData::Running();
    if (!save || !save->horses || save->horses->empty()) {
        engine::Log::Error("no horses!");
        return nullptr;
    }
    return save->GetActiveHorse();
}

bool HorseManager::HasHorse(HorseType type) {
    return GetHorseByType(type) != nullptr;
}

bool HorseManager::IsHorseOwned(HorseType type) {
    return HasHorse(type);
}

Horse* HorseManager::GetHorseByType(HorseType type) {
    SaveData* save = SaveData::Running();
    if (!save || !save->horses) return nullptr;
    // The first match wins if a breed occurs twice. The pointer leads into the savegame's own
    // list, so writing through it changes the save.
    for (Horse& h : *save->horses)
        if (h.horseType == type) return &h;
    return nullptr;
}

// Returns 0 both for the first slot and for a breed that is not there, so a caller has to ask
// HasHorse first where the difference matters.
int HorseManager::GetHorseSlotByType(HorseType type) {
    SaveData* save = SaveData::Running();
    if (!save || !save->horses) return 0;
    for (size_t i = 0; i < save->horses->size(); ++i)
        if ((*save->horses)[i].horseType == type) return static_cast<int>(i);
    return 0;
}

void HorseManager::SelectHorseByType(HorseType type) {
    SaveData* save = SaveData::Running();
    // For a breed the player lacks the active slot stays as it is; without this test the 0 from
    // the slot search would select the first horse.
    if (!save || !HasHorse(type)) return;
    save->activeHorseSlot = GetHorseSlotByType(type);
}

std::string HorseManager::GetDefaultHorseName(HorseType type) {
    HorseTemplate* t = nullptr;
    // Searches here and not through GetHorseTemplate, so a missing prefab is logged once, along
    // with the name used instead.
    for (auto& candidate : horseTemplates())
        if (candidate && candidate->horseType == type) {
            t = candidate.get();
            break;
        }
    if (!t) {
        // A horse without a name would show an empty board; the breed's own name is better.
        engine::Log::Errorf("no horse prefab found for horsetype: {}; the new horse is named after its breed",
                            HorseTypeName(type));
        return std::string(HorseTypeName(type));
    }
    // horseName is tried as a text key first and serves as the name itself when there is no such
    // key.
    if (LocaManager::Exists(t->horseName)) return LocaManager::GetString(t->horseName);
    return t->horseName;
}

Horse* HorseManager::AddHorse(HorseType type) {
    SaveData* save = SaveData::Running();
    if (!save) {
        engine::Log::Error("cannot add a horse without a savegame");
        return nullptr;
    }
    // The reader refuses a file with more horses, so the record never grows past them.
    if (!save->CanAddHorse()) {
        engine::Log::Warningf("cannot add a {}: the savegame holds {} horses, the most it can", HorseTypeName(type),
                              SaveData::kMaxHorses);
        return nullptr;
    }
    // Made before the record is added: this may build the templates, and no reference into the
    // horse list is held meanwhile.
    std::string name = SaveData::CleanText(GetDefaultHorseName(type));
    Horse& h = save->AddHorse(type);
    h.horseName = std::move(name);
    return &h;
}

BaseAchievementData* HorseManager::GetCurrentHorseAchievementData() {
    SaveData* save = SaveData::Running();
    if (!save) return nullptr;
    Horse* active = save->GetActiveHorse();
    // The pony has its own record and the other breeds share one, which also serves when no horse
    // is active. Null means the savegame lacks that record.
    if (active && active->horseType == HorseType::PremiumPony)
        return save->ponyAchievementData ? &*save->ponyAchievementData : nullptr;
    return save->achievementData ? &*save->achievementData : nullptr;
}
