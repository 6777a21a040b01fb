/*
 * Connects the cross promotion to the game. Start turns settings, localised texts and game
 * callbacks into options and initialises CrossPromo, then applies the visibility that Show last
 * stored. When the panel asks for focus, RequestFocus locks the game's input before letting it
 * open, and ReleaseFocus undoes this. The two static flags are shared by these steps and can be
 * read without an instance.
 */
#include "game/crosspromo/cross_promo_wrapper.h"

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "game/audio/sound_player.h"
#include "game/crosspromo/cross_promo_popup.h"
#include "game/crosspromo/cross_promo_ui.h"
#include "game/device/app_settings.h"
#include "game/framework/focus_manager.h"
#include "game/loca/loca_manager.h"
#include "game/news/news_gui.h"

namespace {
bool s_buttonVisible = false;
bool s_open = false;
} // namespace

STALLORA_REFLECT(CrossPromoWrapper) {
    t.Field("nameSaveFile", &CrossPromoWrapper::nameSaveFile);
    t.Field("urlFacebookBrowser", &CrossPromoWrapper::urlFacebookBrowser);
    t.Field("urlFacebookApp", &CrossPromoWrapper::urlFacebookApp);
    t.Field("refreshInterval", &CrossPromoWrapper::refreshInterval);
}

STALLORA_STATIC_RESET({
    s_buttonVisible = false;
    s_open = false;
});

void CrossPromoWrapper::Show(bool show) {
    if (CrossPromo::initialized()) {
        // CrossPromoUI gives the focus back when its exit button is pressed, not when its state is
        // set. Hiding an open panel therefore has to release it here, or the game input would stay
        // locked.
        if (!show && s_open)
            if (CrossPromoWrapper* self = instance.get()) self->ReleaseFocus();
        CrossPromo::SetState(show ? CrossPromo::State::start : CrossPromo::State::hide);
    }
    s_buttonVisible = show;
}

bool CrossPromoWrapper::isButtonVisible() {
    return s_buttonVisible;
}

// s_open covers the panel only. ShowGate can open the gate without asking for focus, so the popup
// is tested as well.
bool CrossPromoWrapper::isCrossPromoOpen() {
    if (s_open) return true;
    CrossPromoUI* ui = CrossPromoUI::instance.get();
    return ui && ui->popup && ui->popup->IsActive();
}

bool CrossPromoWrapper::OnBackKey() {
    CrossPromoUI* ui = CrossPromoUI::instance.get();
    return ui && ui->OnBackKey();
}

void CrossPromoWrapper::Awake() {
    instance.Claim(this);
}

void CrossPromoWrapper::Start() {
    // Only the component holding the instance may initialise the cross promotion.
    if (instance.get() != this) return;
    s_open = false;
    const std::string& base = AppSettings::crossPromoUrl();
    const std::string& id = AppSettings::crossPromoAppId();
    if (base.empty() || id.empty()) {
        engine::Log::Info("CrossPromoWrapper: no cross-promotion server configured");
        return;
    }
    CrossPromo::Options o;
    o.id = id;
    o.baseUrl = base;
    o.platform = PlatformID::google;
    o.parentalMode = true; // every link that leaves the game passes the gate
    o.textStartButton = LocaManager::GetString("BUTTON_MORE_GAMES");
    o.textTitleBanner = LocaManager::GetString("CROSSPROMO_HEADER");
    o.textParentPopup = LocaManager::GetString("PARENTAL_INFO");
    o.textParentButton = LocaManager::GetString("PARENTAL_CONFIRM");
    o.refreshInterval = refreshInterval;
    o.language = LocaManager::GetLocale();
    // The component's own value wins over the setting. If both are empty, CrossPromoUI hides the
    // social button.
    o.urlFacebookBrowser = urlFacebookBrowser.empty() ? AppSettings::socialUrl() : urlFacebookBrowser;
    o.urlFacebookApp = urlFacebookApp;
    // The callbacks are stored in the options and may outlive this component, so they hold a Ref
    // and test it. With the component gone a focus request is dropped and the panel stays closed.
    engine::Ref<CrossPromoWrapper> self(this);
    o.requestFocusCallback = [self](CrossPromo::StandardDelegate onLocked) {
        if (self) self->RequestFocus(std::move(onLocked));
    };
    o.releaseFocusCallback = [self] {
        if (self) self->ReleaseFocus();
    };
    o.onButtonClickCallback = [] { SoundPlayer::Play(ESound::ButtonClick); };
    o.fadeMode = false;
    // filename() drops any folders from the name, so "a/b.sav" becomes "b.sav" and the file stays
    // directly in the cache folder.
    o.pathSaveFile = engine::Storage::CacheDir("crosspromo") / std::filesystem::path(nameSaveFile).filename();
    if (CrossPromo::Init(o)) CrossPromo::SetState(CrossPromo::State::start);
    // s_buttonVisible starts as false, so the button stays hidden until a menu calls Show(true). A
    // call made before Start is honoured here.
    if (!s_buttonVisible) CrossPromo::SetState(CrossPromo::State::hide);
}

void CrossPromoWrapper::OnDestroy() {
    instance.Release(this);
}

// onLocked opens the panel and comes last, so the input is already locked and the news hidden by
// then.
void CrossPromoWrapper::RequestFocus(CrossPromo::StandardDelegate onLocked) {
    s_open = true;
    FocusManager::SetLocked(true);
    // The news buttons draw over every widget; they keep out of the open panel's way.
    NewsGUI::hide = true;
    if (onLocked) onLocked();
}

void CrossPromoWrapper::ReleaseFocus() {
    s_open = false;
    FocusManager::SetLocked(false);
    NewsGUI::hide = false;
}
