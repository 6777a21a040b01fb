#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/single.h"
#include "engine/data/enum_list.h"

// Who asks for the finger; higher wins.
#define STALLORA_FOCUS_PRIORITIES(X, R)                                                                      \
    X(CameraMovement, 0)                                                                                     \
    X(InteractiveObject, 1)                                                                                  \
    X(InventoryItem, 2)                                                                                      \
    X(UIObject, 3)
STALLORA_ENUM_CLASS(FocusPriority, STALLORA_FOCUS_PRIORITIES);

// Implemented by components that claim the focus; told when their claim wins.
class IFocusHandler {
public:
    virtual ~IFocusHandler() = default;
    virtual void OnGetFocus() = 0;
};

// One claim for the focus.
struct FocusObject {
    static constexpr int kNoZIndex = -999999;
    int priority = 0;
    engine::Ref<engine::Component> component;
    int zIndex = kNoZIndex;
    // Taken when the claim is made, so a claim whose component is gone can still be named.
    std::string componentText;

    // "FocusObject: <component> priority=<p> zIndex=<z>".
    std::string ToString() const;
};

// Decides which component gets a finger that several want. Claims are arbitrated twice a frame:
// those made while the frame's input is handed out (gestures, taps, widget events) right before
// the first Update, so the winner gets the input of the very frame it asked in; those made later
// at the end of the frame. Each time the best claim wins and keeps the focus until it releases it
// (or the manager is locked or unlocked). All state is class-level.
class FocusManager : public engine::Component {
public:
    static inline engine::Single<FocusManager> instance;
    static FocusManager* GetInstance();

    static void RequestFocus(engine::Component* component, FocusPriority priority);
    static void RequestFocus(engine::Component* component, FocusPriority priority, int zIndex);
    // Clears the focus only when exactly this component holds it.
    static void ReleaseFocus(engine::Component* component);
    // Takes back claims not yet decided (the finger that asked was lifted in the same frame).
    static void WithdrawClaims(engine::Component* component);
    static bool IsFocusEmpty();
    // The holder, or none.
    static engine::Component* GetFocus();
    // Locks or unlocks; either way the holder loses the focus.
    static void SetLocked(bool locked);
    static bool IsLocked();
    // The arbitration; the manager runs it before the first Update and at the end of every frame.
    static void HandleFocus();
    // Claims waiting for the next arbitration.
    static const std::vector<FocusObject>& claims();

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine ArbitrateEachFrame();
    engine::Coroutine m_loop;
};
