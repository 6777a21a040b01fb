#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/data/enum_list.h"

namespace engine {
class BoxCollider;
}
class CameraTarget;

// What kind of scene a Level runs. The HUD and the menus decide by it, so that they need not know
// the classes of every scene. None: no scene of the game's flow runs (between scenes, playgrounds).
#define STALLORA_LEVEL_KINDS(X, R)                                                                           \
    X(None, 0)                                                                                               \
    X(Farm, 1)                                                                                               \
    X(HouseInside, 2)                                                                                        \
    X(Paddock, 3)                                                                                            \
    X(Riding, 4)                                                                                             \
    X(SaddleHouse, 5)                                                                                        \
    X(Selection, 6)                                                                                          \
    X(Stable, 7)
STALLORA_ENUM_CLASS(LevelKind, STALLORA_LEVEL_KINDS);

// The logic object every playable scene holds. It registers itself as Game.level when it
// starts, sets the run's one main camera up for the scene and fades the menu music out; a scene
// started without the main scene loads "_main".
class Level : public engine::Behaviour {
public:
    // The main camera's template; "_main" holds the one copy that lives for the whole run.
    static inline const std::string MAIN_CAMERA_TEMPLATE = "cameras/MainCamera";

    // Set by each scene class (and may be set in content, say for a selection scene).
    LevelKind kind = LevelKind::None;
    // Loads "_main" when no Game object exists. A scene that runs without it (a playground) gets
    // its own copy of the main camera instead.
    bool loadMainSceneAtStart = true;
    // Where the camera starts: the overview's first pose here (an inner scene rests on it instead).
    engine::Ref<CameraTarget> startCamera;
    // The box the overview's drag stays in; none leaves it free.
    engine::Ref<engine::BoxCollider> cameraArea;
    // Seconds of the fade from black.
    float fadeTime = 1.3f;
    bool fadeFromBlackComplete = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    // The kind of the running scene's Level; None when none is registered.
    static LevelKind RunningKind();
    // The scene's back action (the HUD's back button, the back key). Nothing by default.
    virtual void OnBack() {}

protected:
    // Puts the main camera on the scene's start; inner scenes rest on their start target.
    virtual void SetUpCamera();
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

    // Drive the main camera; false: the camera on startCamera shows the scene while the main
    // camera and its listener are off.
    bool useCameraController = true;

    HouseInside() { kind = LevelKind::HouseInside; }
    void Start() override;
    void OnDestroy() override;
    // Closes the top popup and returns to the farm.
    void OnBack() override;
    // Runs OnBack; false when the scene turned the press down (a dialog of another kind is open),
    // so that the back key can go on to that dialog.
    bool Back();

protected:
    void SetUpCamera() override;
    // Called by OnBack when it does nothing with this press.
    void RefuseBack() { m_backRefused = true; }

private:
    bool m_ownCamera = false;
    bool m_backRefused = false;
};
