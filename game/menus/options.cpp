/*
 * Drives the options screen: the two mute switches, the gated links, the credits and settings
 * pages, and the version text. m_Instance names the one screen in use, and the static OpenOptions
 * and isOpened work only through it. Start or OnEnable claims that place, OnDisable and OnDestroy
 * give it up. Start also brings the switches in line with the mute state held by Game; after that
 * each toggle flips state and look together.
 */
#include "game/menus/options.h"

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/panel_motion.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/crosspromo/cross_promo_ui.h"
#include "game/device/app_settings.h"
#include "game/loca/loca_manager.h"
#include "game/ui/widget_text.h"

STALLORA_REFLECT(Options) {
    t.Field("m_MuteMusic", &Options::m_MuteMusic);
    t.Field("m_MuteSound", &Options::m_MuteSound);
    t.Field("m_Contact", &Options::m_Contact);
    t.Field("m_Legal", &Options::m_Legal);
    t.Field("m_Credits", &Options::m_Credits);
    t.Field("m_BackgroundRect", &Options::m_BackgroundRect);
    t.Field("m_ButtonBorder", &Options::m_ButtonBorder);
    t.Field("m_MuteMusic2ndStateNormal", &Options::m_MuteMusic2ndStateNormal);
    t.Field("m_MuteMusic2ndStatePressed", &Options::m_MuteMusic2ndStatePressed);
    t.Field("m_MuteSound2ndStateNormal", &Options::m_MuteSound2ndStateNormal);
    t.Field("m_MuteSound2ndStatePressed", &Options::m_MuteSound2ndStatePressed);
    t.Field("m_CreditsScreen", &Options::m_CreditsScreen);
    t.Field("m_SettingsScreen", &Options::m_SettingsScreen);
    t.Field("m_Buildnumber", &Options::m_Buildnumber);
    t.Op("ToggleMusic", &Options::ToggleMusic);
    t.Op("ToggleSound", &Options::ToggleSound);
    t.Op("OpenContact", &Options::OpenContact);
    t.Op("OpenLegal", &Options::OpenLegal);
    t.Op("OpenCredits", &Options::OpenCredits);
    t.Op("CloseCredits", &Options::CloseCredits);
    t.Op("OpenSettings", &Options::OpenSettings);
    t.Op("CloseSettings", &Options::CloseSettings);
    t.Op("CloseOptions", &Options::CloseOptions);
}

STALLORA_STATIC_RESET({ Options::m_Instance = nullptr; });

namespace {
// Percent-encodes everything but the unreserved characters of an address.
std::string UrlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned, since a negative char would be invalid for isalnum and would index outside
    // the hex digits. Each byte is encoded by itself: a space becomes %20, and a two-byte UTF-8
    // letter such as C3 A4 becomes %C3%A4.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Puts a UTF-8 no-break space (two bytes) in place of each space, so the label is not wrapped
// between its words.
std::string ReplaceSpaces(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ')
            out += "\xC2\xA0";
        else
            out += c;
    }
    return out;
}

void SetButtonText(engine::Button* button, const std::string& text) {
    if (button) SetFirstText(button->gameObject(), text);
}
} // namespace

// Cuts the width inside the borders into n equal cells and returns the centre of cell i, measured
// from the middle of the panel. With width 500, border 40 and n 3 a cell is 140 wide, and the
// positions are -140, 0 and 140. n must not be zero.
float Options::SpreadPosition(float width, float border, int n, int i) {
    float cell = (width - 2 * border) / static_cast<float>(n);
    return border - width / 2 + cell / 2 + static_cast<float>(i) * cell;
}

std::string Options::getBuildVersion() {
    return std::to_string(AppSettings::buildNumber());
}

std::string Options::ContactLink() {
    // The fixed part is already percent-encoded, so only the version goes through UrlEncode;
    // encoding the whole would turn its % signs into %25.
    std::string subject = "Stallora%203D%20Google%20Free%20" + UrlEncode(AppSettings::appVersion());
    return "mailto:" + AppSettings::supportEmail() + "?subject=" + subject + "&body=";
}

void Options::Start() {
    // A second screen started while another holds the place destroys itself and returns before it
    // touches any text or look.
    if (m_Instance && m_Instance.get() != this) {
        engine::World::current()->Destroy(this);
        return;
    }
    m_Instance = this;
    if (m_Buildnumber) m_Buildnumber->text = AppSettings::appVersion() + " (build " + getBuildVersion() + ")";
    // The buttons start out in their muted look and the 2ndState fields hold the unmuted one, so a
    // single swap is needed when the music or sound is on.
    if (!Game::isMusicMuted()) SwitchLook(m_MuteMusic, m_MuteMusic2ndStateNormal, m_MuteMusic2ndStatePressed);
    if (!Game::isSoundMuted()) SwitchLook(m_MuteSound, m_MuteSound2ndStateNormal, m_MuteSound2ndStatePressed);
    if (m_BackgroundRect) {
        float width = m_BackgroundRect->size().x;
        engine::Button* spread[] = {m_MuteMusic.get(), m_MuteSound.get(), m_Contact.get()};
        for (int i = 0; i < 3; ++i) {
            // A missing button leaves its slot empty; the others keep their places because i
            // counts slots, not buttons found.
            if (!spread[i]) continue;
            if (auto* rect = spread[i]->gameObject()->GetComponent<engine::RectTransform>())
                rect->anchoredPosition.x = SpreadPosition(width, m_ButtonBorder, 3, i);
        }
    }
    SetButtonText(m_Legal, ReplaceSpaces(LocaManager::GetString("BUTTON_PRIVACY")));
    SetButtonText(m_Credits, LocaManager::GetString("BUTTON_CREDITS"));
}

void Options::OnDestroy() {
    // Only the holder clears the reference. A duplicate that Start destroyed must not take the
    // place from the screen in use.
    if (m_Instance.get() == this) m_Instance = nullptr;
}

void Options::OnDisable() {
    // A closing options popup that fades out has its components switched off: a new one may
    // open meanwhile. Hidden with MenuController::Hide, it claims the place back when shown.
    if (m_Instance.get() == this && !enabled()) m_Instance = nullptr;
}

void Options::OnEnable() {
    // Claims the place only when it is free, so enabling a second screen does not push out the
    // current one.
    if (!m_Instance) m_Instance = this;
}

// Swaps the shown sprites with the stored ones, so the fields always hold the look that is not on
// screen and a second call restores the first. It must therefore run exactly once for each change
// of state. The picture is the button's target graphic if that is an Image, otherwise the Image on
// the button's own object.
void Options::SwitchLook(engine::Button* button, std::shared_ptr<engine::Texture>& normal,
                         std::shared_ptr<engine::Texture>& pressed) {
    if (!button) return;
    auto* image = dynamic_cast<engine::Image*>(button->targetGraphic.get());
    if (!image) image = button->gameObject()->GetComponent<engine::Image>();
    if (image) std::swap(image->sprite, normal);
    std::swap(button->pressedSprite, pressed);
}

void Options::ToggleMusic() {
    // Flipped together with the look below. The look is not read back from Game after Start, so
    // doing one without the other would leave the button showing the wrong state.
    Game::MuteMusic(!Game::isMusicMuted());
    SwitchLook(m_MuteMusic, m_MuteMusic2ndStateNormal, m_MuteMusic2ndStatePressed);
}

void Options::ToggleSound() {
    Game::MuteSound(!Game::isSoundMuted());
    SwitchLook(m_MuteSound, m_MuteSound2ndStateNormal, m_MuteSound2ndStatePressed);
}

// Like every link that leaves the game, both go through the grown-up gate.
void Options::OpenContact() {
    CrossPromoUI::OpenGated(ContactLink(), true);
}

void Options::OpenLegal() {
    CrossPromoUI::OpenGated(AppSettings::privacyUrl());
}

void Options::OpenCredits() {
    if (m_CreditsScreen) m_CreditsScreen->SetActive(true);
}

void Options::CloseCredits() {
    if (m_CreditsScreen) engine::PanelMotion::HideAndDeactivate(m_CreditsScreen.get());
}

void Options::OpenSettings() {
    if (m_SettingsScreen) m_SettingsScreen->SetActive(true);
}

void Options::CloseSettings() {
    if (m_SettingsScreen) engine::PanelMotion::HideAndDeactivate(m_SettingsScreen.get());
}

void Options::CloseOptions() {
    // Switched off before the popup is closed, so isOpened is false from here on.
    gameObject()->SetActive(false);
    MenuController::ClosePopup();
}

void Options::OpenOptions() {
    // Only brings back a screen that already exists; with none registered the call does nothing.
    if (!m_Instance) return;
    m_Instance->gameObject()->SetActive(true);
    // Reopened on its first page.
    if (m_Instance->m_CreditsScreen) m_Instance->m_CreditsScreen->SetActive(false);
    if (m_Instance->m_SettingsScreen) m_Instance->m_SettingsScreen->SetActive(false);
}

bool Options::isOpened() {
    // Asks for the whole hierarchy, so a screen under a switched-off parent counts as closed even
    // if its own object is active.
    return m_Instance && m_Instance->gameObject()->activeInHierarchy();
}
