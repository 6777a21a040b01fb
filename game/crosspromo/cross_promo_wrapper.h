#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/single.h"
#include "game/crosspromo/cross_promo.h"

// The game's adapter of the cross promotion: builds the options from the deployment settings
// (without a configured server there is no cross promotion and no request), couples the panel
// to the game's input focus, and lets the menus show or hide the start button. Show() remembers
// the visibility even without a server: the Play button of the main menu depends on it.
class CrossPromoWrapper : public engine::Behaviour {
public:
    std::string nameSaveFile = "crosspromo.sav";
    // Empty takes the deployment setting.
    std::string urlFacebookBrowser, urlFacebookApp;
    float refreshInterval = 300;

    static inline engine::Single<CrossPromoWrapper> instance;

    // Shows or hides the start button; hiding an open panel gives the input back.
    static void Show(bool show);
    static bool isButtonVisible();
    // The panel or its gate is open (and holds the input).
    static bool isCrossPromoOpen();
    // The back key while the panel or gate is open: closes the gate, else the panel.
    static bool OnBackKey();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void RequestFocus(CrossPromo::StandardDelegate onLocked);
    void ReleaseFocus();
};
