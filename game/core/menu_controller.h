#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/single.h"
#include "game/ui/event_listener.h"
#include "game/ui/popup.h"
#include "game/ui/popup_type.h"

class MusicTheme;

// The controller of the layers over the 3D scenes: the in-game HUD and the stack of popups.
// It also dispatches the menu and HUD buttons by name and handles the back key (Escape).
class MenuController : public engine::Behaviour {
public:
    static inline engine::Single<MenuController> instance;
    // Preference set the first time the player presses "PlayButton".
    static inline const std::string PLAYER_PREF_FIRST_PLAY_BUTTON = "AdjustIo_First_PlayButton";

    // Root of the in-game HUD.
    engine::Ref<engine::GameObject> uiIngame;
    // Parent layers of popups without and with the newUI flag.
    engine::Ref<engine::GameObject> uiPopups;
    engine::Ref<engine::GameObject> new_uiPopups;
    // Open popups, the last one on top.
    std::vector<engine::Ref<Popup>> popups;
    // True while a save game is played.
    bool isIngame = false;
    engine::Ref<MusicTheme> musicTheme;

    // Opens a popup of the type unless one is on top already; none when nothing opened.
    Popup* ShowPopup(PopupType type);
    Popup* ShowPopup(PopupType type, PopupBehavior behavior);
    // Closes the top popup of the controller.
    static void ClosePopup();
    // Closes that popup wherever it lies on the stack (nothing when it is not open).
    static void ClosePopup(Popup* which);
    // The top popup, or none.
    Popup* GetPopup() const;
    int popupCount() const;

    // Opens the Notify (or Confirm) popup with the text in its first text widget.
    Popup* Notify(const std::string& text);
    Popup* Notify(const std::string& text, engine::GameObject* target, const std::string& callback);
    // The Confirm popup's Yes and No call callbackYes or callbackNo on the target after it closed.
    Popup* Confirm(const std::string& text, engine::GameObject* target, const std::string& callbackYes,
                   const std::string& callbackNo);
    // A Notify for an address that could not be opened: the message, the address to read and a
    // button that copies it.
    Popup* NotifyLink(const std::string& message, const std::string& address);
    // Closes the top popup in the next frame (as OnClosePopup) and then runs `then`.
    void ClosePopupThen(const EventInfo& info, std::function<void()> then);
    // The player said yes to leaving the game.
    void OnQuitConfirmed();
    // Copies the address of a link notice to the clipboard.
    void OnCopyLink(const EventInfo& info);

    void ShowIngameUi();
    void HideIngameUi();
    // Enters the in-game state.
    void HideMainMenu();
    // Enters the menu state and opens the main menu.
    void ShowMainMenu();
    // Hides or re-shows the HUD and the top popup together.
    void Hide(bool hide);

    // Handler of the menu and HUD buttons, by the pressed button's object name.
    void OnUpdateMenu(const EventInfo& info);
    // Handler of the popups' close buttons: closes the button's own popup in the next frame (the
    // top one when the button is on no popup).
    void OnClosePopup(const EventInfo& info);

    // Saves and returns to the main menu.
    void GoHome();
    // The running inner scene's back action; false when the scene has none or refused the press.
    bool GoBackInLevel();
    // Acts on one press of the back key.
    void OnBackKey();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Popup* OpenPopup(PopupType type);
    // Closes that popup, or the top one; `animated` lets it fade out (a replaced popup goes at
    // once).
    void ClosePopupNow(Popup* which = nullptr, bool animated = true);
    // Fades popups that hide while covered out or back in.
    void UpdateCovered();
    // Offers the news start button again when the main menu is on top (menu state only).
    void ReofferNews();
    void ShowFailedLinks();
    void SetFloatingLabelsVisible(bool visible);
    void SetIngameUiActive(bool active);
    void RefreshIngameUi();
    bool IngameButtonActive() const;
    engine::Routine CloseNextFrame(engine::Ref<Popup> asking, bool fromPopup, std::function<void()> then = nullptr);
};
