/*
 * Collects the cards found under the popup and shows one at a time by copying its texts and
 * picture into shared widgets. Start builds the list and shows the first card; next and previous
 * compute a wrapped index and go through ShowCard, which also records the position.
 */
#include "game/menus/news_popup.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/loca/loca_manager.h"
#include "game/core/menu_controller.h"

STALLORA_REFLECT(NewsPopupEntry) {
    t.Field("m_Image", &NewsPopupEntry::m_Image);
    t.Field("m_HeadlineLocaID", &NewsPopupEntry::m_HeadlineLocaID);
    t.Field("m_MessageLocaID", &NewsPopupEntry::m_MessageLocaID);
}

STALLORA_REFLECT(NewsPopup) {
    t.Field("m_NewsHeadline", &NewsPopup::m_NewsHeadline);
    t.Field("m_NewsImage", &NewsPopup::m_NewsImage);
    t.Field("m_NewsMessage", &NewsPopup::m_NewsMessage);
    t.Field("m_NextButton", &NewsPopup::m_NextButton);
    t.Field("m_PrevButton", &NewsPopup::m_PrevButton);
    t.Op("OnNextNews", &NewsPopup::OnNextNews);
    t.Op("OnPrevNews", &NewsPopup::OnPrevNews);
    t.Op("OnCloseSelf", &NewsPopup::OnCloseSelf);
}

void NewsPopup::Start() {
    // Emptied first so that a repeated Start does not list the cards twice.
    m_Cards.clear();
    for (NewsPopupEntry* e : gameObject()->GetComponentsInChildren<NewsPopupEntry>(true)) m_Cards.emplace_back(e);
    if (m_Cards.empty()) return;
    if (m_Cards.size() == 1) {
        if (m_NextButton) m_NextButton->SetActive(false);
        if (m_PrevButton) m_PrevButton->SetActive(false);
    }
    ShowCard(0);
}

// The index must lie within m_Cards, as it is not checked here. It is recorded before the null
// test, so paging still moves on past a card that no longer exists.
void NewsPopup::ShowCard(int index) {
    m_CurrentNews = index;
    NewsPopupEntry* card = m_Cards[static_cast<size_t>(index)].get();
    if (!card) return;
    if (m_NewsHeadline) m_NewsHeadline->text = LocaManager::GetString(card->m_HeadlineLocaID);
    if (m_NewsMessage) m_NewsMessage->text = LocaManager::GetString(card->m_MessageLocaID);
    if (m_NewsImage) m_NewsImage->sprite = card->m_Image;
}

void NewsPopup::OnNextNews() {
    // Without cards there is nothing to page to.
    if (m_Cards.empty()) return;
    ShowCard((m_CurrentNews + 1) % cardCount());
}

void NewsPopup::OnPrevNews() {
    if (m_Cards.empty()) return;
    // The count is added because % keeps the sign in C++: with 3 cards at index 0, (0 - 1 + 3) % 3
    // gives 2, where -1 % 3 would give -1.
    ShowCard((m_CurrentNews - 1 + cardCount()) % cardCount());
}

void NewsPopup::OnCloseSelf() {
    MenuController::ClosePopup();
}
