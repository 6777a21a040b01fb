#pragma once

#include "engine/core/component.h"

// The logic object every playable scene holds. It registers itself as Game.level when it
// starts and fades the menu music out; a scene started without the main scene loads "_main".
class Level : public engine::Behaviour {
public:
    // Loads "_main" when no Game object exists.
    bool loadMainSceneAtStart = true;
    // Seconds of the fade from black.
    float fadeTime = 1.3f;
    bool fadeFromBlackComplete = false;

    void Awake() override;
    void Start() override;
    void Update() override;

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

    void Start() override;
    // Closes the top popup and returns to the farm.
    virtual void OnBack();
};

// The farm: the overview of the buildings.
class HouseSelection : public Level {
public:
    void Start() override;
};
