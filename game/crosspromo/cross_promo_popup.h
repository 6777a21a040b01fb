#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/crosspromo/cross_promo.h"
#include "game/ui/event_listener.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

// The cross-promotion panel's parental gate, a widget popup: the link opens only after the
// confirm button was held without a break for five seconds (by a pointer, or with Enter, Space or
// a controller's A while it has the focus), while a counter shows the seconds left. The hold is measured on the engine's unscaled clock, which only moves forward: a paused
// game does not stop it and a long frame still counts in full.
class CrossPromoPopup : public engine::Behaviour {
public:
    engine::Ref<engine::Text> textParentPopup, textParentButton, textCounter;
    // Where the link leads (its host), and the hold button that takes the keyboard focus.
    engine::Ref<engine::Text> textDestination;
    engine::Ref<engine::GameObject> holdButton;
    std::string link;
    // A mail link may be opened (the options' contact address).
    bool allowMail = false;
    static constexpr float timerLength = 5.0f;
    float counter = 0; // seconds held
    bool down = false;
    double timeStart = 0;

    void Init(const CrossPromo::Options& options);
    void Show(const std::string& link, bool allowMail = false);
    void Close();
    bool IsActive() const;
    // The confirm button went down or up.
    void OnDown();
    void OnUp();

    void Update() override;

private:
    void ShowCounter();
    bool m_byKey = false;
};
