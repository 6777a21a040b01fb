#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class RectTransform;
class Text;
class Texture;
} // namespace engine

// The options screen: music and sound switches, contact, privacy page, credits, build number.
class Options : public engine::Behaviour {
public:
    static inline engine::Ref<Options> m_Instance;

    engine::Ref<engine::Button> m_MuteMusic, m_MuteSound, m_Contact, m_Legal, m_Credits;
    // The panel across which the music, sound and contact buttons are spread.
    engine::Ref<engine::RectTransform> m_BackgroundRect;
    float m_ButtonBorder = 40;
    // The other look of the two switches.
    std::shared_ptr<engine::Texture> m_MuteMusic2ndStateNormal, m_MuteMusic2ndStatePressed;
    std::shared_ptr<engine::Texture> m_MuteSound2ndStateNormal, m_MuteSound2ndStatePressed;
    engine::Ref<engine::GameObject> m_CreditsScreen;
    // The settings page (text size, motion, volumes, full screen).
    engine::Ref<engine::GameObject> m_SettingsScreen;
    engine::Ref<engine::Text> m_Buildnumber;

    void ToggleMusic();
    void ToggleSound();
    void OpenContact();
    void OpenLegal();
    void OpenCredits();
    void CloseCredits();
    void OpenSettings();
    void CloseSettings();
    void CloseOptions();

    static void OpenOptions();
    static bool isOpened();
    // The build number of the installed program, in decimal.
    static std::string getBuildVersion();
    // The mail link OpenContact opens.
    static std::string ContactLink();
    // Horizontal anchored position of button i of n spread over a panel of width w with border b.
    static float SpreadPosition(float width, float border, int n, int i);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SwitchLook(engine::Button* button, std::shared_ptr<engine::Texture>& normal,
                    std::shared_ptr<engine::Texture>& pressed);
};
