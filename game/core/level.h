#pragma once

#include "engine/core/component.h"

// What kind of scene a Level runs. The HUD and the menus decide by it, so that they need not know
// the classes of every scene. None: no scene of the game's flow runs (between scenes, playgrounds).
enum class LevelKind {
    None = 0,
    Farm = 1,
    HouseInside = 2,
    Paddock = 3,
    Riding = 4,
    SaddleHouse = 5,
    Selection = 6
};

// The logic object every playable scene holds. It registers itself as Game.level when it
// starts and fades the menu music out; a scene started without the main scene loads "_main".
class Level : public engine::Behaviour {
public:
    // Set by each scene class (and may be set in content, say for a selection scene).
    LevelKind kind = LevelKind::None;
    // Loads "_main" when no Game object exists.
    bool loadMainSceneAtStart = true;
    // Seconds of the fade from black.
    float fadeTime = 1.3f;
    bool fadeFromBlackComplete = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    // The kind of the running scene's Level; None when none is registered.
    static LevelKind RunningKind();

protected:
    float m_fadeOpacity = 1;
};

// Base of the interior and selection scenes (and the main-menu scene): the back action and,
// for the main menu, opening the main menu.
class HouseInside : public Level {
public:
    bool showProgressBars = true;
    bool showBackToFarmButton = true;
    bool showMainMenuButton = true;
    // This scene is the main menu: open it when the scene starts.
    bool showMainMenu = false;

    HouseInside() { kind = LevelKind::HouseInside; }
    void Start() override;
    // Closes the top popup and returns to the farm.
    virtual void OnBack();
};

// The farm: the overview of the buildings.
class HouseSelection : public Level {
public:
    HouseSelection() { kind = LevelKind::Farm; }
    void Start() override;
};
