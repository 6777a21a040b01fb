#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/data/enum_list.h"

namespace engine {
class RawImage;
class Text;
class Texture;
} // namespace engine
class HelpedMinigame;

// Whose picture an info popup shows; None and Farm show the farm picture.
#define STALLORA_PORTRAITS(X, R)                                                                             \
    X(None, 0)                                                                                               \
    X(Stable, 1)                                                                                             \
    X(Riding, 2)                                                                                             \
    X(SaddleHouse, 3)                                                                                        \
    X(Farm, 4)
STALLORA_ENUM_CLASS(Portrait, STALLORA_PORTRAITS);

// The hint popup: a character's portrait beside a text, and a continue button. It also explains a
// running care minigame (pausing it) and announces achievements.
class InfoTextPopup : public engine::Behaviour {
public:
    engine::Ref<engine::Text> text;
    engine::Ref<engine::RawImage> portrait;
    std::shared_ptr<engine::Texture> portraitStable, portraitRiding, portraitSaddleHouse, portraitFarm,
        portraitPaddock;
    // The template of an achievement row and the parent the row goes under.
    engine::Ref<engine::GameObject> elementTemplate;
    engine::Ref<engine::GameObject> achievementContainer;
    // Run instead of closing when set; it then closes the popup itself.
    std::function<void()> callback;
    // The minigame this popup switched off, switched on again when it closes.
    engine::Ref<HelpedMinigame> strokeGame;

    // Opens a fresh info popup (replacing one on top) and returns it; none when it cannot open.
    static InfoTextPopup* ShowPopup();
    // Explains the running care minigame and pauses it; none (and no popup) without one.
    static InfoTextPopup* ShowMinigameMessage();
    // Announces the achievements met since the last notice, in the info popup on top or a new
    // one, one after another (continue shows the next); nothing when none is pending or another
    // kind of popup is on top (they wait for the next call).
    // Over a popup that carries notices the notice opens on top; another dialog keeps it waiting.
    static void ShowAchievementsIfRequired();

    void Setup(Portrait who, const std::string& locaId);
    // The continue button.
    void OnCloseSelf();
    // However the popup closes, a care game it paused goes on.
    void OnDisable() override;

private:
    engine::Routine AddAchievementRow(int id);
    // Shows the next waiting achievement in this popup; false when none waits.
    bool ShowNextAchievement();
    engine::Ref<engine::GameObject> m_achievementRow;
    int m_achievementsShown = 0;
};
