#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/single.h"
#include "engine/ui/gui.h"
#include "game/framework/finger_helper.h"
#include "game/news/news_system.h"

class ParentalPopup;

enum class GuiState { off = 0, start = 1, popup = 2, news = 3, hide = 4 };

// The news feed screen, drawn in immediate mode over everything on the virtual 1024 x 768 canvas:
// a start button with a badge of unseen entries that slides in at the bottom, a button to the
// makers' social page, and the dimmed list of banners that scrolls with the finger or the wheel.
// Every link that leaves the game goes through the parental gate first.
class NewsGUI : public FingerHelper {
public:
    static inline GuiState state = GuiState::off;
    // While true nothing is drawn.
    static inline bool hide = false;
    static inline engine::Single<NewsGUI> instance;

    engine::GuiStyle styleBtnStart, styleCounterStart, styleBtnStartFacebook, styleBtnBack, styleBtnFacebook,
        styleBannerTitle, styleBtnLink;
    float bgAlpha = 0.7f;
    float fadeTime = 0.6f;
    float buttonFadeDelay = 1;
    std::shared_ptr<engine::Texture> texBG, texBannerEmpty;
    // The picture beside the start button's text, so a child tells the news from the other
    // menu entries.
    std::shared_ptr<engine::Texture> texStartIcon;
    float dampingFactor = 1;
    // The makers' social page; empty (the default) takes the deployment setting, which may be
    // empty too: then the social buttons are not shown.
    std::string urlFbBrowser;
    float btnPosSpeed = 2;
    bool animate = true;

    static void SetState(GuiState newState);
    // The list is shown and at least partly faded in.
    static bool NewsVisible();
    static void OnCloseParentalPopup(GuiState newState);
    // The game granted the focus the screen asked for.
    void OnGetFocus();
    void ShowFacebook();
    // Opens a link that leaves the game behind the parental gate.
    void RequestLink(const std::string& link, bool social);

    float scrolling() const { return m_scrolling; }
    float alpha() const { return m_alpha; }
    float counterBtnPos() const { return m_counterBtnPos; }
    const std::string& pendingLink() const { return m_pendingLink; }
    // Content height of the list in virtual units.
    float ContentHeight() const;
    // Where banner i lies on the virtual canvas.
    engine::Rect BannerRect(int i) const;
    // The entries on screen and a screen's height either side (first > last: none).
    std::pair<int, int> VisibleEntries() const;
    engine::Rect StartButtonRect() const;
    engine::Rect CloseButtonRect() const;
    // Called by the parental gate when the hold passed.
    void OnGatePassed();
    // Where the gate leads back to when it is closed or passed.
    GuiState gateReturnState() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void OnFingerDown(int finger, engine::Vector2 position) override;
    void OnFingerUp(int finger, engine::Vector2 position) override;
    void OnFingerMove(int finger, engine::Vector2 position, engine::Vector2 delta) override;

private:
    void Enable(bool on);
    void DrawStartButtons(float W, float H);
    void DrawList(float W, float H);

    ClickTarget m_clickTarget = ClickTarget::undef;
    float m_scrolling = 0, m_delta = 0, m_damping = 0, m_alpha = 0;
    float m_counterBtnPos = -2;
    float m_bannerHeight = 0;
    bool m_scrollingActive = false;
    float m_dragDistance = 0;
    GuiState m_pressState = GuiState::off;
    std::string m_pendingLink;
    bool m_pendingSocial = false;
    GuiState m_gateReturnState = GuiState::start;
    std::string m_textBtnStd, m_textBannerTitle;
    ParentalPopup* gate();
};
