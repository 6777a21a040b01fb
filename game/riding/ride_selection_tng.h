#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/input/gestures.h"
#include "engine/ui/ui_motion.h"
#include "game/core/level.h"
#include "game/ui/event_listener.h"

namespace engine {
class Image;
class GameObject;
} // namespace engine

// A page's four slides: in from the right or out to the left (next), in from the left or out to
// the right (previous). A page that slides out switches itself off at the end.
class RideSelectionPage : public engine::Component {
public:
    // How far a page travels, in canvas units, and how long a slide takes.
    float travel = 1400;
    float duration = 0.35f;
    // Shown only while the seasonal event runs (the event's own ride).
    bool eventOnly = false;

    // Plays one of "FreerideSelectionNextIn", "FreerideSelectionNextOut", "FreerideSelectionPrevIn",
    // "FreerideSelectionPrevOut"; false (and a warning) for any other name.
    bool Play(const std::string& state);
    const std::string& currentState() const { return m_state; }
    bool playing() const { return m_time < duration && !m_state.empty(); }
    // Puts the page at rest in the middle (no slide).
    void Rest();
    bool Shown() const;

    void Awake() override;
    void Update() override;

private:
    void Apply();
    std::string m_state;
    float m_time = 0;
    float m_from = 0, m_to = 0;
    float m_baseX = 0;
    bool m_outgoing = false;
    bool m_baseKnown = false;
};

// The free-ride carousel: one page per landscape, stepped through with swipes, the arrow keys,
// the controller's left and right or the arrow buttons; the chosen ride loads after a fade to
// black. The back key returns to the farm.
class RideSelectionTNG : public HouseInside {
public:
    engine::Ref<engine::GameObject> m_FreeRideLevelParent;
    std::vector<engine::Ref<engine::GameObject>> m_FreeRideLevels;
    int m_CurrentLevel = 0;
    bool m_LevelSelected = false;
    std::string m_LoadLevel;
    engine::Ref<engine::Image> m_LoadingOverlay;
    float m_LoadingAlphaTimer = 0;
    float m_FadeOutTime = 1;
    // The page button's looks while its ride can be chosen and while it cannot.
    engine::Color m_ColorEnabled{1, 1, 1, 1};
    engine::Color m_ColorDisabled{0.6f, 0.6f, 0.6f, 1};
    // The page count and the current page's number ("3 / 7"), optional.
    engine::Ref<engine::GameObject> m_PageNumber;

    RideSelectionTNG() { kind = LevelKind::Selection; }

    void SwipeNext();
    void SwipePrev();
    void OnSelectRide();
    // Buttons' forms of the above.
    void OnNextButton(const EventInfo&) { SwipeNext(); }
    void OnPrevButton(const EventInfo&) { SwipePrev(); }
    void OnSelectButton(const EventInfo&) { OnSelectRide(); }
    // The pages that take part now (the event's page only while its event runs).
    static std::vector<engine::GameObject*> CollectPages(engine::GameObject* parent);

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void RefreshPages();
    void Step(int direction);
    void ShowOverlay(float alpha);
    void UpdatePageNumber();
    engine::GameObject* Page(int index) const;
    engine::GestureSubscription m_gestures;
    bool m_started = false;
};
