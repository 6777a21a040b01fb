#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/ui/gui.h"
#include "game/framework/finger_helper.h"

// The news screen's parental gate, drawn in immediate mode: it explains the step to an adult and
// lets the link through only after its confirm button was held without a break for
// confirmDuration seconds (a finger or the pointer on it, or Enter, Space or a controller's A
// pressed while the gate shows). The hold counts unscaled frame time, so a paused game or a frame stall
// does not stop it. Sits on the news screen's object, which draws it.
class ParentalPopup : public FingerHelper {
public:
    engine::GuiStyle stylePopup, stylePopupClose, stylePopupCounter, stylePopupOk;
    float confirmDuration = 4.9999f;
    // Finger on the confirm button (-1: none) and seconds still to hold (99 before first use).
    int fingerIndex = -1;
    float confirmCounter = 99;
    std::string popupText, buttonText;
    // Slide-in, 0..1.
    float counter = 0;
    bool show = false;
    engine::Vector2 posFinger{0};

    // Where the link leads (its host, or the mail address), shown to the grown-up.
    std::string destination;

    // Switches the gate on (the news screen's state popup) for a link.
    void Show(const std::string& link = {});
    void Hide();
    // The close button: the gate goes and the news screen goes back.
    void Close();
    // A finger, Enter, Space or the controller's A holds the confirm button now.
    bool holding() const;
    void SetTexts(const std::string& popup, const std::string& button);
    // Called by the news screen while the gate is on.
    void Draw();
    // Shown or still sliding out.
    bool active() const { return show || counter > 0; }

    // Layout on the virtual canvas (the popup at its resting place).
    engine::Rect PopupRect() const;
    engine::Rect CloseRect() const;   // relative to the popup
    engine::Rect CounterRect() const; // relative to the popup
    engine::Rect OkRect() const;      // relative to the popup
    // The confirm button where it is drawn now, on the virtual canvas.
    engine::Rect OkRectOnCanvas() const;
    engine::Rect CloseRectOnCanvas() const;

    void Start() override;
    void Update() override;

protected:
    void OnFingerDown(int finger, engine::Vector2 position) override;
    void OnFingerUp(int finger, engine::Vector2 position) override;
    void OnFingerMove(int finger, engine::Vector2 position, engine::Vector2 delta) override;
    void OnFingerHoldDown(int finger, engine::Vector2 position) override;

private:
    float SlideX() const;
    bool m_keyHold = false;
    int m_closeFinger = -1;
};
