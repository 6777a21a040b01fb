#include "game/horses/horse_nametag.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/framework/click_behavior_zoom_to.h"
#include "game/horses/horse_manager.h"

STALLORA_REFLECT(HorseNametag) {
    t.Field("m_NameText", &HorseNametag::m_NameText);
    t.Field("m_InputField", &HorseNametag::m_InputField);
    t.Field("m_DoneButton", &HorseNametag::m_DoneButton);
    t.Field("m_BoxCollider", &HorseNametag::m_BoxCollider);
    t.Field("m_Pencil", &HorseNametag::m_Pencil);
    t.Op("OnInputDone", &HorseNametag::OnInputDone);
    t.Op("OnBack", &HorseNametag::OnBack);
    t.Op("OnCancelInput", &HorseNametag::OnCancelInput);
    t.Op("SaveName", &HorseNametag::SaveName);
}

namespace {
// Rays from a tap reach no farther than the taps on the scene do.
constexpr float kTapReach = 100;
} // namespace

void HorseNametag::Awake() {
    FindParts();
    // Wired here rather than in content: the board is a part of other templates, where paths to
    // its root would have to know how deep it sits.
    if (m_InputField) {
        m_InputField->onSubmit.push_back({engine::Ref<engine::GameObject>(gameObject()), "OnInputDone"});
        m_InputField->onCancel.push_back({engine::Ref<engine::GameObject>(gameObject()), "OnCancelInput"});
    }
    if (m_DoneButton)
        if (auto* b = m_DoneButton->GetComponent<engine::Button>()) b->AddListener([this] { OnInputDone(); });
}

void HorseNametag::FindParts() {
    // The label is the first text that is not part of the input field.
    if (!m_NameText)
        for (engine::Text* t : gameObject()->GetComponentsInChildren<engine::Text>(true))
            if (!t->gameObject()->GetComponentInParent<engine::InputField>()) {
                m_NameText = t;
                break;
            }
    if (!m_InputField) m_InputField = gameObject()->GetComponentInChildren<engine::InputField>(true);
    if (!m_BoxCollider) m_BoxCollider = gameObject()->GetComponent<engine::BoxCollider>();
    if (m_InputField) m_InputField->characterLimit = MAX_HORSE_NAME;
}

void HorseNametag::OnEnable() {
    engine::GestureHandlers h;
    h.fingerDown = [this](const engine::FingerEvent& e) { OnFingerDown(e); };
    m_gestures = engine::Gestures::Subscribe(std::move(h));
}

void HorseNametag::OnDisable() {
    m_gestures = {};
}

IHorseNametagStable* HorseNametag::stable() const {
    return dynamic_cast<IHorseNametagStable*>(m_Stable.get());
}

void HorseNametag::SetHorseNum(engine::Component* stableLogic, HorseType type) {
    m_Stable = stableLogic;
    m_Type = type;
    FindParts();
    m_HorseNum = HorseManager::GetHorseSlotByType(type);
    m_Horse = HorseManager::GetHorseByType(type);
    if (m_InputField) {
        m_InputField->DeactivateInputField();
        m_InputField->SetEnabled(false);
    }
    if (m_DoneButton) m_DoneButton->SetActive(false);
    if (m_Pencil) m_Pencil->SetActive(m_Horse != nullptr);
    if (!m_Horse) {
        ActivateNameTag(false);
        return;
    }
    if (m_InputField) {
        m_InputField->SetEnabled(true);
        m_InputField->editable = false;
        m_InputField->SetText(m_Horse->horseName);
    }
    if (m_NameText) m_NameText->text = m_Horse->horseName;
}

void HorseNametag::SetHorseName(const std::string& text) {
    FindParts();
    if (m_NameText) m_NameText->text = text;
    if (m_InputField) m_InputField->SetText(text);
}

void HorseNametag::ActivateNameTag(bool active) {
    FindParts();
    if (m_BoxCollider) m_BoxCollider->SetEnabled(active && m_Horse);
}

bool HorseNametag::editing() const {
    return m_InputField && m_InputField->editable && m_InputField->isActiveAndEnabled();
}

void HorseNametag::ActivateOKButton(bool show, bool interactable) {
    FindParts();
    // Only a board with a horse is ever renamed.
    if (!m_Horse) show = false;
    if (m_DoneButton) {
        m_DoneButton->SetActive(show);
        if (auto* b = m_DoneButton->GetComponent<engine::Button>()) b->interactable = interactable;
    }
    if (m_InputField) {
        m_InputField->editable = show;
        if (show) {
            m_ChangeName = false;
            m_StartName = m_InputField->text;
            m_InputField->ActivateInputField();
            // The old name is selected: typing replaces it, the arrows or a click keep it.
            m_InputField->SelectAll();
        } else {
            m_InputField->DeactivateInputField();
        }
    }
    if (m_NameText) m_NameText->gameObject()->SetActive(!show);
    if (m_Pencil) m_Pencil->SetActive(!show && m_Horse);
    // The field shows only while typing; otherwise the name is painted on the plank.
    if (m_InputField) {
        if (auto* look = m_InputField->gameObject()->GetComponent<engine::Image>()) look->SetEnabled(show);
        if (engine::Text* t = m_InputField->textComponent.get()) t->gameObject()->SetActive(show);
    }
}

void HorseNametag::OnFingerDown(const engine::FingerEvent& e) {
    if (e.index != 0 || !m_BoxCollider || !m_BoxCollider->isActiveAndEnabled()) return;
    // Another widget over the board has the press; the board's own name does not count.
    if (engine::GameObject* widget = engine::EventSystem::RaycastWidget(e.position))
        if (!widget->transform().IsChildOf(&transform())) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(e.position), hit, kTapReach, engine::Physics::AllLayers))
        return;
    if (hit.collider == m_BoxCollider.get()) OnBoardPressed();
}

void HorseNametag::OnBoardPressed() {
    if (editing() || !m_Horse) return;
    if (IHorseNametagStable* s = stable()) s->SetNameTag(this);
    if (auto* zoom = gameObject()->GetComponent<ClickBehaviorZoomTo>()) zoom->OnUserClick();
}

void HorseNametag::OnInputDone() {
    SaveName();
}

void HorseNametag::SaveName() {
    SaveData* save = SaveData::Running();
    // A board of a breed the player does not own points at slot 0, another horse: never write.
    if (!m_Horse || !save || !save->horses || m_HorseNum < 0 ||
        static_cast<size_t>(m_HorseNum) >= save->horses->size() ||
        (*save->horses)[static_cast<size_t>(m_HorseNum)].horseType != m_Type) {
        engine::Log::Errorf("name board of {} has no horse: the name is not saved", HorseTypeName(m_Type));
        return;
    }
    if (!m_InputField) return;
    Horse& horse = (*save->horses)[static_cast<size_t>(m_HorseNum)];
    // Spaces around a name are no part of it; a blank name is no name: the old one stays.
    std::string name = SaveData::CleanText(m_InputField->text);
    const size_t first = name.find_first_not_of(" \t");
    name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(" \t") - first + 1);
    if (name.empty()) {
        engine::Log::Infof("a blank name for horse {}: it keeps its name {}", m_HorseNum, horse.horseName);
        m_InputField->SetText(horse.horseName);
        if (m_NameText) m_NameText->text = horse.horseName;
        m_ChangeName = true;
        if (IHorseNametagStable* s = stable()) s->OnBack();
        else ActivateOKButton(false, true);
        return;
    }
    m_InputField->SetText(name);
    if (name != horse.horseName) ++horse.m_TimesRenamed;
    horse.horseName = name;
    if (m_NameText) m_NameText->text = horse.horseName;
    engine::Log::Infof("renamed horse {} to {}", m_HorseNum, horse.horseName);
    if (SaveData::autosave) SaveData::autosave();
    m_ChangeName = true;
    if (IHorseNametagStable* s = stable()) s->OnBack();
    else ActivateOKButton(false, true);
}

void HorseNametag::OnCancelInput() {
    // Escape goes to the field alone (not to the back key): it gives up renaming as back would.
    if (IHorseNametagStable* s = stable()) {
        s->OnBack();
        return;
    }
    OnBack();
    ActivateOKButton(false, true);
}

void HorseNametag::OnBack() {
    if (m_ChangeName || !m_InputField) return;
    m_InputField->DeactivateInputField();
    m_InputField->SetText(m_StartName);
    if (m_NameText) m_NameText->text = m_StartName;
}
