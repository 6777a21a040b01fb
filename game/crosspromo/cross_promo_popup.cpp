/*
 * Holds a link back behind a timed press. CrossPromoUI shows the gate with a link, the button
 * events or the keys start the hold, and Update measures it each frame and opens the link once the
 * hold is long enough. Letting go puts the count back to the start. Whether the link was opened or
 * the gate was dismissed, it ends in Close, which hides the object and tells CrossPromoUI so that
 * the canvas order can follow.
 */
#include "game/crosspromo/cross_promo_popup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/reflect.h"
#include "engine/input/input.h"
#include "engine/ui/navigation.h"
#include "engine/ui/text.h"
#include "game/loca/loca_manager.h"
#include "game/crosspromo/cross_promo_ui.h"
#include "game/device/external_link.h"

STALLORA_REFLECT(CrossPromoPopup) {
    t.Field("textParentPopup", &CrossPromoPopup::textParentPopup);
    t.Field("textParentButton", &CrossPromoPopup::textParentButton);
    t.Field("textCounter", &CrossPromoPopup::textCounter);
    t.Field("textDestination", &CrossPromoPopup::textDestination);
    t.Field("holdButton", &CrossPromoPopup::holdButton);
    t.Op("OnDown", &CrossPromoPopup::OnDown);
    t.Op("OnUp", &CrossPromoPopup::OnUp);
    t.Op("Close", &CrossPromoPopup::Close);
}

// An empty option leaves the text that the widget already has.
void CrossPromoPopup::Init(const CrossPromo::Options& options) {
    if (textParentPopup && !options.textParentPopup.empty()) textParentPopup->text = options.textParentPopup;
    if (textParentButton && !options.textParentButton.empty()) textParentButton->text = options.textParentButton;
}

// Rounded up, so the number shown is the second still running: 0.2 s held gives ceil(4.8) = 5, and
// 4.2 s gives ceil(0.8) = 1.
void CrossPromoPopup::ShowCounter() {
    if (textCounter) textCounter->text = std::to_string(static_cast<int>(std::ceil(timerLength - counter)));
}

void CrossPromoPopup::Show(const std::string& l, bool mail) {
    // The gate object is used again for each link, so what is left of an earlier hold must go
    // before it is shown.
    counter = 0;
    down = false;
    m_byKey = false;
    link = l;
    allowMail = mail;
    gameObject()->SetActive(true);
    if (textDestination) {
        // An empty link stands for the social page, so its address supplies the host that the
        // player reads.
        std::string where = l.empty() && CrossPromo::options() ? CrossPromo::options()->urlFacebookBrowser : l;
        std::string host = ExternalLink::Destination(where);
        // Without a host the line stays empty rather than showing a text with an unfilled
        // placeholder.
        std::string text = host.empty() ? std::string() : LocaManager::GetString("PARENTAL_DESTINATION");
        // Only the first placeholder is filled; 6 is the length of %HOST%.
        if (size_t at = text.find("%HOST%"); at != std::string::npos) text.replace(at, 6, host);
        textDestination->text = text;
    }
    if (holdButton) engine::Navigation::Select(holdButton.get(), engine::Navigation::focusVisible());
    ShowCounter();
}

void CrossPromoPopup::Close() {
    down = false;
    counter = 0;
    gameObject()->SetActive(false);
    // Told only after the object is inactive, because OnGateClosed asks IsActive when it picks the
    // canvas order.
    if (CrossPromoUI* ui = CrossPromoUI::instance.get()) ui->OnGateClosed();
}

bool CrossPromoPopup::IsActive() const {
    return gameObject()->activeSelf();
}

void CrossPromoPopup::OnDown() {
    down = true;
    timeStart = engine::Time::unscaledTime;
}

// A broken hold earns nothing: after 4.9 s and a release the next press starts again from 5.
void CrossPromoPopup::OnUp() {
    down = false;
    counter = 0;
    ShowCounter();
}

void CrossPromoPopup::Update() {
    // Enter, Space or A pressed while the hold button has the focus holds it like a finger.
    using engine::Input;
    using engine::KeyCode;
    // A fresh press is needed to begin, so a key still held from an earlier action does not start
    // the count.
    const bool keyDown = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space) ||
                         Input::GetButtonDown(engine::GamepadButton::A);
    const bool keyHeld = Input::GetKey(KeyCode::Return) || Input::GetKey(KeyCode::Space) ||
                         Input::GetButton(engine::GamepadButton::A);
    const bool focused = !holdButton || engine::Navigation::selected() == holdButton.get();
    if (keyDown && !down && focused) {
        OnDown();
        m_byKey = true;
    }
    // Only a hold begun by key ends here; a finger's hold has m_byKey false and is ended by OnUp.
    // Moving the focus away counts as letting go.
    if (m_byKey && (!keyHeld || !focused)) {
        m_byKey = false;
        OnUp();
    }
    if (!down) return;
    // The upper bound lies just above timerLength, so a long frame still passes the test below
    // while the counter shows no less than 0.
    counter = static_cast<float>(std::clamp(engine::Time::unscaledTime - timeStart, 0.0, 5.1));
    ShowCounter();
    if (counter < timerLength) return;
    // The hold is ended before the link is opened, so a later Update cannot open it a second time
    // from the same press.
    std::string target = link;
    down = false;
    counter = 0;
    m_byKey = false;
    if (target.empty())
        CrossPromo::OnFacebook();
    else
        ExternalLink::Open(target, allowMail);
    Close();
}
