#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/single.h"
#include "game/crosspromo/cross_promo.h"
#include "game/ui/event_listener.h"

namespace engine {
class Canvas;
class GameObject;
class Image;
class RawImage;
class Text;
class Texture;
} // namespace engine
class CrossPromoPopup;

// One banner widget of the panel: a backdrop and the picture; a tap opens its link.
class CrossPromoBanner : public engine::Behaviour {
public:
    engine::Ref<engine::Image> imgBg;
    engine::Ref<engine::RawImage> imgBanner;
    std::string link;
};

// The cross-promotion screen: a start button with a badge of new banners, and the panel with the
// banner pictures in a scrolling group, a close button and a button to the makers' social page.
// Every banner and the social button open their link only behind the parental gate.
class CrossPromoUI : public engine::Behaviour {
public:
    struct uiBanner {
        std::string name;
        engine::Ref<engine::GameObject> obj;
        engine::Ref<CrossPromoBanner> banner;
        std::filesystem::path path;
        std::string link;
        bool loaded = false;
    };

    engine::Ref<engine::Text> textStartButton, textTitleBanner, textNewCounter;
    engine::Ref<engine::GameObject> objStartButton, objBanners, objNewCounter;
    engine::Ref<CrossPromoPopup> popup;
    engine::Ref<engine::Canvas> canvasSetOrder;
    engine::Ref<engine::GameObject> objBtnFacebook, objBtnExit, bannerGroup;
    // The banner widget that AddBanner copies.
    engine::Ref<engine::GameObject> bannerTemplate;
    float lockDuration = 0.7f;

    static inline engine::Single<CrossPromoUI> instance;

    std::vector<uiBanner> banners;
    CrossPromo::State state = CrossPromo::State::hide;
    std::string selectedLink;
    float lockCounter = 0;

    void Init(const CrossPromo::Options& options);
    // A widget for a banner whose picture is cached; false when the file is not there.
    bool AddBanner(const std::string& name, const std::string& link, const std::filesystem::path& path, int index);
    void SetIndex(const std::string& name, int index, const std::string& link);
    void RemoveBanner(const std::string& name);
    void SetNumNew(int n);
    void SetState(CrossPromo::State newState);
    // One banner widget at random: its name, link and decoded picture; empty without widgets.
    std::string LoadSingleBanner(std::shared_ptr<engine::Texture>& picture, std::string& link);
    bool LoadSprite(std::shared_ptr<engine::Texture>& picture, const std::filesystem::path& path);
    // Opens the gate for a link (empty: the social page) from anywhere, also over other popups.
    void ShowGate(const std::string& link, bool allowMail = false);
    // The gate for a link that leaves the game from anywhere in it (the options' contact and
    // privacy links, the rating's store page); false (logged) without the screen.
    static bool OpenGated(const std::string& link, bool allowMail = false);
    // The back key: closes the gate when it is open, else the panel. False when neither is open.
    bool OnBackKey();
    // Handler of every button of the screen, told apart by the pressed object.
    void OnClick(const EventInfo& info);
    void OnClickObject(engine::GameObject* object);
    // Called by the gate when it closes (passed or not).
    void OnGateClosed();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static constexpr size_t kDecodesAtOnce = 2;
    bool OnScreen(const uiBanner& b) const;
    engine::Routine DecodePicture(std::string name, std::filesystem::path path);
    std::unordered_set<std::string> m_decoding;
    void LoadPictures();
    void UnloadPictures();
    void ApplyCanvasOrder();
    void ShowStartButton();
    std::optional<CrossPromo::Options> m_options;
};
