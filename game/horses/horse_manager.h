#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/save/save_data.h"

class HorseTemplate;

// The registry of the breeds: the breed templates, loaded once at start-up, and the player's
// horses in the running save (read and appended, never removed). All of it is class-level.
class HorseManager {
public:
    // The templates in load order; empty until FindHorses runs.
    static std::vector<engine::Ref<HorseTemplate>>& horseTemplates();

    // Finds every template of the resource folder "horses" (a second call starts the list anew).
    // Their models are read in the background from here on; the templates are built when they
    // are first asked for, so the menus never wait for them.
    static void FindHorses();
    // The number of loaded templates (not of owned horses): one stable box each.
    static int GetNumHorses();
    // The first template of a breed, or none (logged).
    static HorseTemplate* GetHorseTemplate(HorseType type);
    // The template of the horse at `slot` of the running save; none past the end.
    static HorseTemplate* GetHorseTemplateForSlot(int slot);
    static HorseTemplate* GetCurrentHorseModel();

    // The active horse (at activeHorseSlot), or none ("no horses!" when the list is empty).
    static Horse* GetHorse();
    static bool HasHorse(HorseType type);
    // As HasHorse; also false when no save or horse list exists.
    static bool IsHorseOwned(HorseType type);
    static Horse* GetHorseByType(HorseType type);
    // Index of the first horse of the breed; 0 when there is none.
    static int GetHorseSlotByType(HorseType type);
    // Makes the first horse of the breed the active one; no change when there is none.
    static void SelectHorseByType(HorseType type);
    // Appends a new horse of the breed with its template's name and the default gear. Does not
    // check for one of the breed already (callers ask HasHorse) and does not save. None without
    // a running save.
    static Horse* AddHorse(HorseType type);
    // A breed the farm's back-fill must not add now (an event's prize still to be won); none by
    // default.
    static inline std::function<bool(HorseType)> isBreedWithheld;
    static bool IsBreedWithheld(HorseType type) { return isBreedWithheld && isBreedWithheld(type); }
    // The default name of a new horse of the breed, in the player's language: the template's
    // name, or the breed's own name (logged) without a template.
    static std::string GetDefaultHorseName(HorseType type);
    // The pony's own counters while the pony is active, else the shared ones; none without save.
    static BaseAchievementData* GetCurrentHorseAchievementData();
};
