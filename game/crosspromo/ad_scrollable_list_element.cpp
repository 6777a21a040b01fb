/*
 * Fills a list row with one banner picked through CrossPromo and passes its link to the
 * CrossPromoUI gate on a click. Populate has to succeed first: it stores the picture, link and
 * name, and an empty name marks an unfilled row whose clicks OnClicked ignores.
 */
#include "game/crosspromo/ad_scrollable_list_element.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/crosspromo/cross_promo.h"
#include "game/crosspromo/cross_promo_ui.h"
#include "game/device/flurry_handler.h"
#include "game/loca/loca_manager.h"

STALLORA_REFLECT(AdScrollableListElement) {
    t.Field("m_ForeGround", &AdScrollableListElement::m_ForeGround);
    t.Field("m_BackGround", &AdScrollableListElement::m_BackGround);
    t.Field("m_Banner", &AdScrollableListElement::m_Banner);
    t.Op("Populate", &AdScrollableListElement::Populate);
    t.Op("OnClicked", &AdScrollableListElement::OnClicked);
}

bool AdScrollableListElement::Populate() {
    m_picture.reset();
    m_link.clear();
    m_name = CrossPromo::initialized() ? CrossPromo::LoadSingleBanner(m_picture, m_link) : std::string();
    // All three parts are required. A banner with an empty link is valid in the list itself but is
    // turned away here, and clearing the name keeps OnClicked from acting on it.
    if (m_name.empty() || !m_picture || m_link.empty()) {
        engine::Log::Error("no news entries. cannot show banner in scrollable list");
        m_name.clear();
        gameObject()->SetActive(false);
        return false;
    }
    const std::string title = LocaManager::GetString("CROSSPROMO_HEADER");
    if (m_ForeGround) m_ForeGround->text = title;
    if (m_BackGround) m_BackGround->text = title;
    if (m_Banner) m_Banner->texture = m_picture;
    gameObject()->SetActive(true);
    // Only the direct children are switched on; deeper objects keep their own flag.
    for (engine::Transform* c : gameObject()->transform().children()) c->gameObject()->SetActive(true);
    return true;
}

void AdScrollableListElement::OnClicked() {
    if (m_name.empty()) return;
    engine::Log::Info("ad banner clicked");
    FlurryHandler::LogEvent("AdBannerClicked", "App", m_name);
    // Like every link that leaves the game, behind the parental gate.
    if (CrossPromoUI* ui = CrossPromoUI::instance.get()) ui->ShowGate(m_link);
}
