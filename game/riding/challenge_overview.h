#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/riding/walk_type.h"
#include "game/ui/event_listener.h"

namespace engine {
class GameObject;
class RawImage;
class Text;
} // namespace engine
class GateChallenge;
class RidingHall;
struct RidingResult;

// One challenge in the overview (best result) or the results popup (last result): number,
// picture, stars, medal, times, energy and lock.
class ChallengeSlot : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> panel, panelLocked;
    engine::Ref<engine::Text> numberText, timeText, lastTimeText, nameText, medalTimeText;
    engine::Ref<engine::GameObject> timeIcon, energyGood, energyBad, medal, arrow;
    engine::Ref<engine::RawImage> overview;
    bool showHighscore = true;
    bool showStarsDelayedAndWithSound = false;
    engine::Ref<GateChallenge> challenge;
    int index = 0;

    void Setup(GateChallenge* c, int i);
    void Populate();
    bool locked() const { return m_locked; }

private:
    engine::Routine Reveal(float delay, RidingResult result);
    bool m_locked = false;
};

// The list of the scene's challenges.
class ChallengeOverviewPopup : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> elementTemplate;
    engine::Ref<engine::GameObject> content;
    static inline int lastChallengeIndex = -1;
    static inline ChallengeGroup lastChallengeGroup = ChallengeGroup::Ridinghall;
    engine::Ref<RidingHall> ridingHall;

    void OnChallangeSelected(const EventInfo& info);
    void Awake() override;
    void Start() override;
    // The slots built, in list order.
    int slotCount() const;

private:
    void BuildList();
};

// The result of the ride just finished, with a riding tip.
class ChallengeResultsPopup : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> slotTemplate;
    engine::Ref<engine::GameObject> slotContainer;
    engine::Ref<ChallengeSlot> slot;
    int numRandomTips = 4;
    engine::Ref<engine::GameObject> m_RewardBanner;
    engine::Ref<engine::Text> m_RewardText;
    // The riding tip under the result.
    engine::Ref<engine::Text> m_TipText;

    void SetChallenge(GateChallenge* c, int index);
    void BackToChallengeOverview(const EventInfo& info);
    void RideAgain(const EventInfo& info);
    void Awake() override;

private:
    engine::Routine AnnounceAfterReveal();
};

// A banner for another game of the makers; on the desktop its list is empty and it never shows.
class BannerShowjumping : public engine::Behaviour {
public:
    std::string link;
    void OpenLink(const EventInfo& info);
    void OnClosePopup(const EventInfo& info);
};
