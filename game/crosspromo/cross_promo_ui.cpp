/*
 * Runs the banner panel as a small state machine: SetState decides whether the start button or the
 * panel shows, and loads or frees the pictures with it. Banners are added, moved and removed by
 * name, and each entry pairs a widget with its cached file. While the panel is open, Update keeps
 * decoding what is on or near the screen, with DecodePicture working in the background and finding
 * its banner again by name. Clicks arrive in OnClickObject, which sends links through the popup
 * gate. Init must have run before clicks do anything, as they need the options.
 */
#include "game/crosspromo/cross_promo_ui.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/background.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/data/resources.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "engine/platform/web.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/crosspromo/cross_promo_popup.h"
#include "game/device/picture_cache.h"

namespace fs = std::filesystem;

STALLORA_REFLECT(CrossPromoBanner) {
    t.Field("imgBg", &CrossPromoBanner::imgBg);
    t.Field("imgBanner", &CrossPromoBanner::imgBanner);
    t.Field("link", &CrossPromoBanner::link);
}

STALLORA_REFLECT(CrossPromoUI) {
    t.Field("textStartButton", &CrossPromoUI::textStartButton);
    t.Field("textTitleBanner", &CrossPromoUI::textTitleBanner);
    t.Field("textNewCounter", &CrossPromoUI::textNewCounter);
    t.Field("objStartButton", &CrossPromoUI::objStartButton);
    t.Field("objBanners", &CrossPromoUI::objBanners);
    t.Field("objNewCounter", &CrossPromoUI::objNewCounter);
    t.Field("popup", &CrossPromoUI::popup);
    t.Field("canvasSetOrder", &CrossPromoUI::canvasSetOrder);
    t.Field("objBtnFacebook", &CrossPromoUI::objBtnFacebook);
    t.Field("objBtnExit", &CrossPromoUI::objBtnExit);
    t.Field("bannerGroup", &CrossPromoUI::bannerGroup);
    t.Field("bannerTemplate", &CrossPromoUI::bannerTemplate);
    t.Field("lockDuration", &CrossPromoUI::lockDuration);
    t.Op("OnClick", &CrossPromoUI::OnClick);
}

void CrossPromoUI::Awake() {
    // An object that does not get the instance leaves its widgets as they are.
    if (!instance.Claim(this)) return;
    if (objStartButton) objStartButton->SetActive(false);
    if (objBanners) objBanners->SetActive(false);
    if (popup) popup->gameObject()->SetActive(false);
    if (bannerTemplate) bannerTemplate->SetActive(false);
}

void CrossPromoUI::OnDestroy() {
    instance.Release(this);
}

void CrossPromoUI::Init(const CrossPromo::Options& options) {
    m_options = options;
    if (objStartButton) objStartButton->SetActive(false);
    if (objBanners) objBanners->SetActive(false);
    if (bannerTemplate) bannerTemplate->SetActive(false);
    if (popup) {
        popup->gameObject()->SetActive(false);
        popup->Init(options);
    }
    // As in the gate, an empty option keeps the text already in the widget.
    if (textStartButton && !options.textStartButton.empty()) textStartButton->text = options.textStartButton;
    if (textTitleBanner && !options.textTitleBanner.empty()) textTitleBanner->text = options.textTitleBanner;
    // The social button leads nowhere without an address.
    if (objBtnFacebook) objBtnFacebook->SetActive(!options.urlFacebookBrowser.empty());
    SetNumNew(0);
    ApplyCanvasOrder();
}

void CrossPromoUI::ApplyCanvasOrder() {
    // Without a cross-promotion server the gate still serves the rest of the game, in front.
    const CrossPromo::Options defaults;
    const CrossPromo::Options& o = m_options ? *m_options : defaults;
    if (!o.setCanvasOrder || !canvasSetOrder) return;
    // The gate can open while the panel is closed, through OpenGated, so either of them brings the
    // canvas to the front.
    bool front = state == CrossPromo::State::full || (popup && popup->IsActive());
    canvasSetOrder->sortingOrder = front ? o.canvasOrderFull : o.canvasOrderStandard;
}

// The order matters: pictures are freed on leaving full, the new state is stored, and only then
// are the widgets, the gate and the loading brought in line, since they read state. Setting full
// while already full neither restarts the tap lock nor reports the panel as opened again.
void CrossPromoUI::SetState(CrossPromo::State newState) {
    if (state == CrossPromo::State::full && newState != CrossPromo::State::full) UnloadPictures();
    const bool entering = newState == CrossPromo::State::full && state != CrossPromo::State::full;
    state = newState;
    ShowStartButton();
    if (objBanners) objBanners->SetActive(state == CrossPromo::State::full);
    // Leaving the panel takes its gate along, so no link can be confirmed over a closed panel.
    if (state != CrossPromo::State::full && popup && popup->IsActive()) popup->Close();
    if (entering) {
        LoadPictures();
        lockCounter = lockDuration; // a tap that opened the panel must not also hit a banner
        CrossPromo::OnPanelOpened();
    }
    ApplyCanvasOrder();
}

// The name is the key by which SetIndex, RemoveBanner and DecodePicture find the entry later. The
// vector keeps the order of adding; the order on screen is the sibling index alone.
bool CrossPromoUI::AddBanner(const std::string& name, const std::string& link, const fs::path& path, int index) {
    std::error_code ec;
    // The error code form keeps a file system error from throwing; it then counts as a missing
    // file.
    if (!fs::exists(path, ec) || !bannerTemplate || !bannerGroup) return false;
    engine::GameObject* obj = engine::Instantiate(bannerTemplate.get(), &bannerGroup->transform());
    if (!obj) return false;
    obj->name = name;
    // The template is kept inactive, so its copy has to be switched on.
    obj->SetActive(true);
    auto* widget = obj->GetComponent<CrossPromoBanner>();
    if (widget) widget->link = link;
    // List positions count from 1 and siblings from 0: index 3 becomes sibling 2, and an index of
    // 0 is held at 0.
    obj->transform().SetSiblingIndex(std::max(0, index - 1));
    banners.push_back({name, obj, widget, path, link, false});
    if (state == CrossPromo::State::full) LoadPictures();
    // The first banner is what makes the start button appear, so its visibility is worked out
    // again.
    ShowStartButton();
    return true;
}

// The link is kept twice and both copies must change together: the entry's is handed out by
// LoadSingleBanner, the widget's is read on a tap. An unknown name changes nothing.
void CrossPromoUI::SetIndex(const std::string& name, int index, const std::string& link) {
    for (auto& b : banners) {
        if (b.name != name) continue;
        b.link = link;
        if (b.banner) b.banner->link = link;
        if (b.obj) b.obj->transform().SetSiblingIndex(std::max(0, index - 1));
        return;
    }
}

// A decode still running for this banner needs no stopping: it finds no entry with the name and
// drops its picture.
void CrossPromoUI::RemoveBanner(const std::string& name) {
    auto it = std::find_if(banners.begin(), banners.end(), [&](const uiBanner& b) { return b.name == name; });
    if (it == banners.end()) return;
    if (it->obj) {
        it->obj->SetActive(false);
        if (auto* w = engine::World::current()) w->Destroy(it->obj.get());
    }
    banners.erase(it);
    ShowStartButton();
}

void CrossPromoUI::ShowStartButton() {
    // An empty panel is not offered.
    if (objStartButton) objStartButton->SetActive(state == CrossPromo::State::start && !banners.empty());
}

// With 0 or less the badge is hidden, though its text is still set.
void CrossPromoUI::SetNumNew(int n) {
    if (objNewCounter) objNewCounter->SetActive(n > 0);
    if (textNewCounter) textNewCounter->text = std::to_string(n);
}

// Reads the file during the call, unlike DecodePicture. On failure the picture is null and the
// reason is logged.
bool CrossPromoUI::LoadSprite(std::shared_ptr<engine::Texture>& picture, const fs::path& path) {
    std::string why;
    picture = PictureCache::Read(path, why);
    if (!picture) engine::Log::Warningf("picture {}: {}", path.filename().string(), why);
    return picture != nullptr;
}

bool CrossPromoUI::OnScreen(const uiBanner& b) const {
    // The list's window and its height again above and below: what a scroll brings next.
    auto* list = b.obj ? b.obj->transform().parent() : nullptr;
    auto* view = list ? list->parent() : nullptr;
    auto* viewRect = view ? view->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    auto* rect = b.obj ? b.obj->GetComponent<engine::RectTransform>() : nullptr;
    // Without both rectangles the banner counts as visible, so it gets its picture rather than
    // staying blank.
    if (!viewRect || !rect) return true;
    engine::Rect v = viewRect->screenRect(), r = rect->screenRect();
    // With a window at y 100 and 400 high, a banner is kept when its far edge is at -300 or more
    // and its near edge at 900 or less.
    return r.y + r.height >= v.y - v.height && r.y <= v.y + 2 * v.height;
}

// Update calls this each frame while the panel is open, so banners passed over now get their turn
// when a decode ends. With three banners waiting and none in work, two start and the third follows
// once a place is free.
void CrossPromoUI::LoadPictures() {
    // Only the banners on screen are decoded, a few at a time and away from the frames; the
    // others leave memory.
    for (auto& b : banners) {
        if (!b.banner || !b.banner->imgBanner) continue;
        if (!OnScreen(b)) {
            // Clearing loaded along with the texture lets the picture be decoded again when the
            // banner scrolls back.
            if (b.loaded) {
                b.banner->imgBanner->texture.reset();
                b.loaded = false;
            }
            continue;
        }
        if (b.loaded || m_decoding.contains(b.name) || m_decoding.size() >= kDecodesAtOnce) continue;
        // Entered before the routine starts, so the next frame does not start the same picture
        // twice.
        m_decoding.insert(b.name);
        StartCoroutine(DecodePicture(b.name, b.path));
    }
}

// Name and path are taken by value because the wait spans frames, in which banners may grow,
// shrink or lose this entry; a reference into it could dangle.
engine::Routine CrossPromoUI::DecodePicture(std::string name, fs::path path) {
    engine::BackgroundJob<std::pair<std::shared_ptr<engine::Texture>, std::string>> job([path] {
        std::string why;
        auto picture = PictureCache::Read(path, why);
        return std::make_pair(picture, why);
    });
    co_await engine::WaitUntil{[&job] { return job.ready(); }};
    auto [picture, why] = job.take();
    // Erased before the early return below; otherwise the name would keep its decode place and
    // block this picture for good.
    m_decoding.erase(name);
    if (!picture) engine::Log::Warningf("picture {}: {}", path.filename().string(), why);
    // The panel was closed during the wait, so the picture is dropped instead of filling memory
    // that UnloadPictures has just freed.
    if (state != CrossPromo::State::full) co_return;
    for (auto& b : banners) {
        if (b.name != name || !b.banner || !b.banner->imgBanner) continue;
        // A file that cannot be read leaves the widget without picture (and is not tried again).
        b.banner->imgBanner->texture = picture;
        // The banner may have scrolled away meanwhile; the next LoadPictures then takes the
        // picture out again.
        b.loaded = true;
    }
}

// The widgets let go of their textures first, so they no longer hold them when unused assets are
// unloaded. Decodes in progress are left to end by themselves.
void CrossPromoUI::UnloadPictures() {
    for (auto& b : banners) {
        if (b.banner && b.banner->imgBanner) b.banner->imgBanner->texture.reset();
        b.loaded = false;
    }
    engine::Resources::UnloadUnusedAssets();
}

// Without banners, picture and link are left as the caller passed them. The name and link come
// back even when the picture cannot be read, so the picture has to be checked on its own.
std::string CrossPromoUI::LoadSingleBanner(std::shared_ptr<engine::Texture>& picture, std::string& link) {
    if (banners.empty()) return {};
    uiBanner& b = banners[engine::Random::Index(banners.size())];
    link = b.link;
    LoadSprite(picture, b.path);
    return b.name;
}

void CrossPromoUI::ShowGate(const std::string& link, bool allowMail) {
    selectedLink = link;
    // An empty link means the social page; without one there is nowhere to go.
    if (!popup || (link.empty() && (!m_options || m_options->urlFacebookBrowser.empty()))) return;
    // The popup must be active before the order is applied, since an open gate is what moves the
    // canvas forward.
    popup->Show(link, allowMail);
    ApplyCanvasOrder();
}

bool CrossPromoUI::OpenGated(const std::string& link, bool allowMail) {
    CrossPromoUI* ui = instance.get();
    // An empty link is refused here, while ShowGate would take it as the social page. True means
    // that the gate was shown, not that the link was opened.
    if (!ui || !ui->popup || link.empty()) {
        engine::Log::Warning("no grown-up gate to open the link through; it stays closed");
        return false;
    }
    ui->ShowGate(link, allowMail);
    return true;
}

void CrossPromoUI::OnGateClosed() {
    ApplyCanvasOrder();
}

// One press closes one layer: with the gate open over the panel, the first closes the gate and the
// second the panel.
bool CrossPromoUI::OnBackKey() {
    if (popup && popup->IsActive()) {
        popup->Close();
        return true;
    }
    if (state == CrossPromo::State::full) {
        // Goes the way of the exit button, so the input focus is released and the click callback
        // runs as for a tap.
        OnClickObject(objBtnExit.get());
        return true;
    }
    return false;
}

void CrossPromoUI::OnClick(const EventInfo& info) {
    OnClickObject(info.caller ? info.caller->gameObject() : nullptr);
}

void CrossPromoUI::OnClickObject(engine::GameObject* object) {
    if (!object || !m_options) return;
    const bool gateOpen = popup && popup->IsActive();
    if (object == objStartButton.get()) {
        if (state == CrossPromo::State::start) {
            // The callback may call onLocked later, so the reference is tested again before the
            // state changes.
            engine::Ref<CrossPromoUI> self(this);
            auto onLocked = [self] {
                if (self) self->SetState(CrossPromo::State::full);
            };
            if (m_options->requestFocusCallback)
                m_options->requestFocusCallback(onLocked);
            else
                onLocked();
        }
    } else if (object == objBtnExit.get()) {
        if (state == CrossPromo::State::full && !gateOpen) {
            // Pairs with the focus requested when the panel was opened.
            if (m_options->releaseFocusCallback) m_options->releaseFocusCallback();
            SetState(CrossPromo::State::start);
        }
    } else if (object == objBtnFacebook.get()) {
        if (state == CrossPromo::State::full && !gateOpen) ShowGate(std::string());
    } else if (auto* banner = object->GetComponentInParent<CrossPromoBanner>()) {
        if (state == CrossPromo::State::full && !gateOpen && lockCounter <= 0) ShowGate(banner->link);
    }
    // Runs for a click that the state or the tap lock turned down as well, not only for one that
    // did something.
    if (m_options->onButtonClickCallback) m_options->onButtonClickCallback();
}

void CrossPromoUI::Update() {
    if (state != CrossPromo::State::full) return;
    // Counts in unscaled time, so a paused game does not prolong the lock. The value runs on below
    // 0 until the panel is opened anew.
    lockCounter -= engine::Time::unscaledDeltaTime;
    LoadPictures();
}
