#include "game/framework/focus_manager.h"

#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"

using engine::Component;
using engine::Log;
using engine::Ref;

namespace {

struct FocusState {
    std::optional<FocusObject> currentFocus;
    std::vector<FocusObject> objects;
    bool locked = false;
};

FocusState& S() {
    static FocusState s;
    return s;
}

std::string Describe(const Component* c) {
    if (!c) return "null";
    return c->name() + " (" + c->type().name + ")";
}

// A holder that went away (its scene was unloaded, say) can never release the focus; treat it
// as gone so the game does not stop reacting to input.
void DropVanishedHolder() {
    auto& cur = S().currentFocus;
    if (cur && !cur->component) cur.reset();
}

bool IsUsable(const Component* c) {
    if (!c || c->IsDestroyPending()) return false;
    const engine::GameObject* g = c->gameObject();
    return g && !g->IsDestroyPending() && g->activeInHierarchy() && c->enabled();
}

} // namespace

STALLORA_STATIC_RESET({ S() = FocusState{}; });

STALLORA_REFLECT(FocusManager) {
    // First in the Update pass: claims made while the frame's input was handed out are decided
    // before anyone's Update, so the winner acts on the input of the frame it asked in.
    t.Order(-10000);
}

STALLORA_ENUM_NAMES(FocusPriority, STALLORA_FOCUS_PRIORITIES);

std::string FocusObject::ToString() const {
    return "FocusObject: " + componentText + " priority=" + std::to_string(priority) +
           " zIndex=" + std::to_string(zIndex);
}

void FocusManager::Awake() {
    instance.Claim(this);
}

void FocusManager::OnDestroy() {
    instance.Release(this);
}

FocusManager* FocusManager::GetInstance() {
    return instance.get();
}

void FocusManager::RequestFocus(Component* component, FocusPriority priority) {
    RequestFocus(component, priority, FocusObject::kNoZIndex);
}

void FocusManager::RequestFocus(Component* component, FocusPriority priority, int zIndex) {
    DropVanishedHolder();
    if (S().locked || S().currentFocus) return;
    FocusObject claim;
    claim.priority = static_cast<int>(priority);
    claim.component = component;
    claim.zIndex = zIndex;
    claim.componentText = Describe(component);
    S().objects.push_back(std::move(claim));
}

void FocusManager::ReleaseFocus(Component* component) {
    auto& cur = S().currentFocus;
    if (cur && component && cur->component.get() == component) cur.reset();
    DropVanishedHolder();
}

void FocusManager::WithdrawClaims(Component* component) {
    std::erase_if(S().objects, [component](const FocusObject& f) { return f.component.get() == component; });
}

bool FocusManager::IsFocusEmpty() {
    DropVanishedHolder();
    return !S().currentFocus;
}

Component* FocusManager::GetFocus() {
    DropVanishedHolder();
    return S().currentFocus ? S().currentFocus->component.get() : nullptr;
}

void FocusManager::SetLocked(bool locked) {
    S().locked = locked;
    S().currentFocus.reset();
}

bool FocusManager::IsLocked() {
    return S().locked;
}

const std::vector<FocusObject>& FocusManager::claims() {
    return S().objects;
}

void FocusManager::HandleFocus() {
    FocusState& s = S();
    // Claims collected before a lock was set in the same frame do not get through it.
    if (s.locked) s.objects.clear();

    const FocusObject* best = nullptr;
    for (const FocusObject& claim : s.objects) {
        if (!claim.component) {
            Log::Errorf("FATAL ERROR: focus object: component is null!! {}", claim.ToString());
            continue;
        }
        if (!best || claim.priority > best->priority ||
            (claim.priority == best->priority && claim.zIndex > best->zIndex))
            best = &claim;
    }

    if (best) {
        s.currentFocus = *best;
        Component* c = best->component.get();
        if (!IsUsable(c)) {
            Log::Error("OnGetFocus failed because the object is destroyed or inactive!");
            s.currentFocus.reset();
        } else if (auto* handler = dynamic_cast<IFocusHandler*>(c)) {
            handler->OnGetFocus();
        } else {
            Log::Error("component is not a IFocusHandler - it cannot be informed if it has focus or not");
        }
    }
    S().objects.clear();
}

void FocusManager::Update() {
    HandleFocus();
}

void FocusManager::OnEnable() {
    if (!m_loop.done()) StopCoroutine(m_loop);
    m_loop = StartCoroutine(ArbitrateEachFrame());
}

void FocusManager::OnDisable() {
    if (!m_loop.done()) StopCoroutine(m_loop);
}

engine::Routine FocusManager::ArbitrateEachFrame() {
    // End of frame: claims made later in the frame (Update, LateUpdate, OnGUI) compete here.
    for (;;) {
        co_await engine::EndOfFrame{};
        HandleFocus();
    }
}
