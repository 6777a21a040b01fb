/*
 * Copies the state of the SaveGameList on the same object into the widgets and passes button
 * events back to it. The view keeps no slot state of its own: a click changes the list, and the
 * next Refresh shows the result. Refresh runs on start and then on each LateUpdate, so it has to
 * be harmless when nothing has changed.
 */
#include "game/menus/save_game_list_view.h"

#include "engine/data/reflect.h"
#include "engine/ui/panel_motion.h"
#include "engine/ui/text.h"
#include "game/menus/save_game_list.h"

STALLORA_REFLECT_NAMED(SaveGameListView::SlotWidgets, "SaveGameListView.SlotWidgets") {
    t.Field("slotName", &SaveGameListView::SlotWidgets::slotName);
    t.Field("stars", &SaveGameListView::SlotWidgets::stars);
    t.Field("deleteButton", &SaveGameListView::SlotWidgets::deleteButton);
}

STALLORA_REFLECT(SaveGameListView) {
    t.Field("slotWidgets", &SaveGameListView::slotWidgets);
    t.Field("confirmDeletePopup", &SaveGameListView::confirmDeletePopup);
    t.Field("confirmDeletePopupText", &SaveGameListView::confirmDeletePopupText);
    t.Op("OnSlotButton", &SaveGameListView::OnSlotButton);
    t.Op("OnDeleteButton", &SaveGameListView::OnDeleteButton);
    t.Op("OnConfirmDelete", &SaveGameListView::OnConfirmDelete);
    t.Op("OnCancelDelete", &SaveGameListView::OnCancelDelete);
    // After the list's own start, which fills the slots.
    t.Order(10);
}

SaveGameList* SaveGameListView::list() const {
    // Refresh runs every frame; the list beside the view is looked up once.
    if (!m_list) m_list = gameObject()->GetComponent<SaveGameList>();
    return m_list.get();
}

void SaveGameListView::Start() {
    Refresh();
}

void SaveGameListView::LateUpdate() {
    Refresh();
}

void SaveGameListView::OnSlotButton(const EventInfo& info) {
    // The event's integer is the slot index. It is passed on unchecked, because the list does the
    // range check.
    if (SaveGameList* l = list()) l->OnSlotSelected(info.userData.intData);
}

void SaveGameListView::OnDeleteButton(const EventInfo& info) {
    if (SaveGameList* l = list()) l->OnDeleteSavegame(info.userData.intData);
}

void SaveGameListView::OnConfirmDelete(const EventInfo&) {
    if (SaveGameList* l = list()) l->OnReallyDeleteSavegame();
}

void SaveGameListView::OnCancelDelete(const EventInfo&) {
    if (SaveGameList* l = list()) l->CloseConfirmation();
}

void SaveGameListView::Refresh() {
    SaveGameList* l = list();
    if (!l) return;
    // Widgets and slots are paired by index and the shorter list sets the limit: with 4 widget
    // sets and 3 slots, the fourth set is left untouched.
    for (size_t i = 0; i < slotWidgets.size() && i < l->slots.size(); ++i) {
        const SaveGameSlot& slot = l->slots[i];
        SlotWidgets& w = slotWidgets[i];
        if (w.slotName) w.slotName->text = slot.slotText;
        if (w.stars) {
            w.stars->text = slot.levelText;
            // The badge is the parent of the level text, so hiding the parent takes the text and
            // its background away together.
            if (auto* badge = w.stars->transform().parent())
                badge->gameObject()->SetActive(slot.showLevelBadge);
        }
        if (w.deleteButton) w.deleteButton->SetActive(slot.showDelete);
    }
    if (confirmDeletePopup) {
        // The question opens and closes with the dialogs' motion.
        auto* motion = confirmDeletePopup->GetComponent<engine::PanelMotion>();
        if (l->confirmationVisible) {
            confirmDeletePopup->SetActive(true);
            // If the question is asked again while the panel is still closing, the closing motion
            // is turned round; otherwise the panel would go on to deactivate itself.
            if (motion && motion->hiding()) motion->Show();
        } else if (confirmDeletePopup->activeSelf() && !(motion && motion->hiding())) {
            engine::PanelMotion::HideAndDeactivate(confirmDeletePopup.get());
        }
    }
    if (confirmDeletePopupText) confirmDeletePopupText->text = l->confirmDeletePopupText;
}
