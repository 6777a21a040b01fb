#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/gestures.h"
#include "game/save/save_data.h"

namespace engine {
class BoxCollider;
class GameObject;
class InputField;
class Text;
} // namespace engine
class HorseNametag;

// What a name board needs of the stable that holds it.
class IHorseNametagStable {
public:
    virtual ~IHorseNametagStable() = default;
    // The board the player is looking at (the stable's current name board).
    virtual void SetNameTag(HorseNametag* tag) = 0;
    // Leaves renaming (the stable's back action).
    virtual void OnBack() = 0;
};

// The wooden name board of a stable box ("barn_nametag"): shows the horse's name and lets the
// player rename it. Renaming is typed: Enter (or the done button) keeps the new name, Escape or
// leaving puts the old one back, a click elsewhere only stops typing. Boards of breeds the player
// does not own stay empty and cannot be tapped or saved.
class HorseNametag : public engine::Behaviour {
public:
    // A name is at most this many characters (not bytes).
    static constexpr int MAX_HORSE_NAME = 12;

    // Index in SaveData.horses (0 when the breed is not owned).
    int m_HorseNum = 0;
    // The horse, or none for a breed the player does not own.
    Horse* m_Horse = nullptr;
    engine::Ref<engine::Text> m_NameText;
    engine::Ref<engine::InputField> m_InputField;
    engine::Ref<engine::GameObject> m_DoneButton;
    engine::Ref<engine::BoxCollider> m_BoxCollider;
    // The rename mark beside the name (optional): shown on a board with a horse, not while typing.
    engine::Ref<engine::GameObject> m_Pencil;
    bool m_ChangeName = false;
    std::string m_StartName;

    // Binds the board to the stable and to the horse of the breed.
    void SetHorseNum(engine::Component* stable, HorseType type);
    // Shows a text on the board (the stable blanks boards with an empty one).
    void SetHorseName(const std::string& text);
    // Whether the board can be tapped; a board without a horse never can.
    void ActivateNameTag(bool active);
    // Shows or hides the done button; shown, the name becomes editable and takes the keyboard.
    void ActivateOKButton(bool show, bool interactable);
    int GetHorseNum() const { return m_HorseNum; }
    HorseType horseType() const { return m_Type; }
    // Whether the player is typing on this board now.
    bool editing() const;

    // A press on the board (tapped through its collider).
    void OnBoardPressed();
    // The done button and Enter.
    void OnInputDone();
    // Writes the typed name into the horse, counts the renaming, saves, leaves renaming.
    // Refused when the board has no horse.
    void SaveName();
    // Leaving renaming without confirming: the name shown when editing began comes back.
    void OnBack();
    // Escape in the input field: the old name comes back.
    void OnCancelInput();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void FindParts();
    IHorseNametagStable* stable() const;
    void OnFingerDown(const engine::FingerEvent& e);
    engine::Ref<engine::Component> m_Stable;
    HorseType m_Type = HorseType::None;
    engine::GestureSubscription m_gestures;
};
