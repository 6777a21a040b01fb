#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/single.h"
#include "game/ui/popup.h"

struct EventInfo;

// The rating question in the game's own look: opens the RateMyApp popup once the screen is calm
// (the main menu is up, or the farm with no dialog open), and sends the answer to the receiver as
// "OnRateMyAppButtonResult" with "1" (rate now: the store page opens), "2" (never) or "0"
// (remind me later). A question closed without an answer (the back key) counts as "remind me later".
class RateMyAppDialog : public engine::Behaviour {
public:
    static inline engine::Single<RateMyAppDialog> instance;
    static constexpr int kRateNow = 1, kNever = 2, kRemindLater = 0;
    // How long the screen must stay calm before the question opens (real seconds).
    static constexpr float kCalmSeconds = 1.0f;

    void SetMembers(const std::string& receiverName, const std::string& title, const std::string& message,
                    const std::string& remindText, const std::string& rateNowText, const std::string& ignoreText,
                    const std::string& storeUrl);
    void ShowRateDialog();
    // A button of the open question was pressed.
    void Answer(int result, const EventInfo& info);
    // The question is waiting to open or is open.
    bool busy() const { return m_waiting || m_popup; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine OpenWhenCalm();
    static bool ScreenIsCalm();
    void Open();
    void Send(int result);

    std::string m_receiver, m_title, m_message, m_remind, m_rateNow, m_ignore, m_url;
    engine::Ref<Popup> m_popup;
    bool m_waiting = false;
    bool m_answered = false;
};
