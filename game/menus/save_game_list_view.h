#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/ui/event_listener.h"

namespace engine {
class Text;
}
class SaveGameList;

// The slot screen's widgets: shows the state of the SaveGameList beside it (slot names, level
// badges, delete buttons, the delete confirmation) and turns the buttons' presses into its calls.
class SaveGameListView : public engine::Behaviour {
public:
    // The widgets of one slot, in the order of the list's slots.
    struct SlotWidgets {
        engine::Ref<engine::Text> slotName;
        // Shows the level; its parent object is the level badge.
        engine::Ref<engine::Text> stars;
        engine::Ref<engine::GameObject> deleteButton;
    };
    std::vector<SlotWidgets> slotWidgets;
    engine::Ref<engine::GameObject> confirmDeletePopup;
    engine::Ref<engine::Text> confirmDeletePopupText;

    // Button handlers; the slot index is the press's intData.
    void OnSlotButton(const EventInfo& info);
    void OnDeleteButton(const EventInfo& info);
    void OnConfirmDelete(const EventInfo& info);
    void OnCancelDelete(const EventInfo& info);

    // Copies the list's state into the widgets.
    void Refresh();

    void Start() override;
    void LateUpdate() override;

private:
    SaveGameList* list() const;

    mutable engine::Ref<SaveGameList> m_list;
};
