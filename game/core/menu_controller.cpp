#include "game/core/menu_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/data/resources.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/navigation.h"
#include "engine/ui/panel_motion.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_motion.h"
#include "game/audio/music_theme.h"
#include "game/core/game.h"
#include "game/core/level.h"
#include "game/core/save_game_helper.h"
#include "game/crosspromo/cross_promo_wrapper.h"
#include "game/device/external_link.h"
#include "game/device/flurry_handler.h"
#include "game/framework/camera_control.h"
#include "game/framework/camera_move.h"
#include "game/framework/highlight.h"
#include "game/core/confirm_popup.h"
#include "game/loca/loca_manager.h"
#include "game/news/news_gui.h"
#include "game/news/news_system.h"
#include "game/save/save_data.h"
#include "game/ui/sub_screen.h"
#include "game/ui/widget_text.h"

// Operations are called by these names as text: OnBackKey hands "OnQuitConfirmed" to Confirm, so a
// name changed here must be changed there too.
STALLORA_REFLECT(MenuController) {
    t.Field("uiIngame", &MenuController::uiIngame);
    t.Field("uiPopups", &MenuController::uiPopups);
    t.Field("new_uiPopups", &MenuController::new_uiPopups);
    t.Field("musicTheme", &MenuController::musicTheme);
    t.Op("OnUpdateMenu", &MenuController::OnUpdateMenu);
    t.Op("OnClosePopup", &MenuController::OnClosePopup);
    t.Op("OnQuitConfirmed", &MenuController::OnQuitConfirmed);
    t.Op("OnCopyLink", &MenuController::OnCopyLink);
}

namespace {
// The address as a player would type it: a mail link shows only the mail address.
std::string LinkAddressForPlayer(const std::string& url) {
    if (!url.starts_with("mailto:")) return url;
    std::string address = url.substr(7);
    // Without a question mark find returns npos and substr keeps the whole rest.
    // "mailto:NAME?subject=Hi" becomes "NAME".
    return address.substr(0, address.find('?'));
}
} // namespace

void MenuController::Awake() {
    if (!instance.Claim(this)) return;
    popups.clear();
    SetIngameUiActive(false);
    // A theme set in content is kept; the one on this object is only the fallback.
    if (!musicTheme) musicTheme = gameObject()->GetComponent<MusicTheme>();
}

void MenuController::OnDestroy() {
    instance.Release(this);
}

void MenuController::Update() {
    // Over the farm and in rides the arrows belong to the world; over a dialog to its widgets.
    // A care game's overlay is no dialog: the arrows move its tool.
    Popup* top = GetPopup();
    engine::Navigation::SetArrowNavigation(!isIngame || (top && top->type != PopupType::Strokegame));
    // The farm's keyboard moves the view; a controller reaches its signs and buttons instead.
    engine::Navigation::SetPadNavigation(isIngame && Level::RunningKind() == LevelKind::Farm);
    ShowFailedLinks();
    if (engine::Navigation::BackPressed()) OnBackKey();
}

// ---------------------------------------------------------------- popups

Popup* MenuController::ShowPopup(PopupType type) {
    return ShowPopup(type, PopupBehavior::SkipIfAlreadyPresent);
}

// Only the top popup is compared with the requested type; one of that type further down does not
// stop a second from opening. A null result can mean that the popup was already there or was
// closed, not just that opening failed, so callers must test it before they fill in texts.
Popup* MenuController::ShowPopup(PopupType type, PopupBehavior behavior) {
    Popup* top = GetPopup();
    if (top && top->type == type) {
        switch (behavior) {
        case PopupBehavior::SkipIfAlreadyPresent:
            engine::Log::Info("skipping popup request, popup is already active");
            return nullptr;
        case PopupBehavior::ReopenIfAlreadyPresent:
            engine::Log::Info("reopening the popup, even though it was already present");
            // The fresh one takes its place at once; two copies fading would show twice.
            ClosePopupNow(nullptr, false);
            break;
        case PopupBehavior::CloseIfAlreadyPresent:
            engine::Log::Info("popup already there, closing it");
            ClosePopupNow();
            return nullptr;
        case PopupBehavior::ClosePrevious:
            return nullptr;
        }
    }
    return OpenPopup(type);
}

Popup* MenuController::OpenPopup(PopupType type) {
    const std::string name = PopupTypeName(type);
    const std::string resource = PopupResourceName(type);
    engine::GameObject* templ =
        engine::Resources::Exists(resource) ? engine::Resources::Load(resource) : nullptr;
    // Read from the template before a copy exists. A missing or unsuitable template thus ends the
    // call while the open popups are still untouched.
    Popup* proto = templ ? templ->GetComponent<Popup>() : nullptr;
    if (!proto) {
        engine::Log::Errorf("popup prefab file not found: {}", name);
        engine::Log::Errorf("popup not found: {}", name);
        return nullptr;
    }
    // The old popup goes first because closing it restores the HUD, the time scale and the labels;
    // the steps further down then set them for the new popup. In the other order the close would
    // undo them.
    if (!popups.empty() && proto->closeLastPopup) ClosePopupNow(nullptr, false);
    if (!isIngame) {
        if (type == PopupType::MainMenu) {
            CrossPromoWrapper::Show(true);
            // The main menu is where the news start button is offered.
            NewsSystem::Activate(false);
        } else {
            NewsSystem::Deactivate();
        }
    }
    // The template decides which of the two roots holds the copy; if that root is not set, the
    // copy is made without a parent.
    engine::GameObject* parent = proto->newUI ? new_uiPopups.get() : uiPopups.get();
    engine::GameObject* copy = engine::Instantiate(templ, parent ? &parent->transform() : nullptr);
    Popup* popup = copy ? copy->GetComponent<Popup>() : nullptr;
    if (!popup) return nullptr;
    // A template that leaves its type open is the type it was loaded for.
    if (popup->type == PopupType::None) popup->type = type;
    // Every popup opens and closes with the same motion; it starts from nothing in this frame.
    if (!copy->GetComponent<engine::PanelMotion>()) copy->AddComponent<engine::PanelMotion>();
    // The end of the list is the top, so the popup has to be added before UpdateCovered decides
    // which others it covers.
    popups.emplace_back(popup);
    UpdateCovered();
    if (popup->newUI) {
        copy->transform().SetLocalPosition({0, 0, 0});
        copy->transform().SetLocalScale({1, 1, 1});
    }
    if (popup->hideIngameMenuWhenOpen) SetIngameUiActive(false);
    // This pause lasts until some popup closes, since ClosePopupNow sets the time scale again.
    if (popup->pauseOnOpen) engine::Time::timeScale = 0;
    // A drag that began before the popup must not keep moving the camera under it.
    if (CameraMove* drag = CameraMove::GetInstance()) {
        drag->ResetDelta();
        drag->EndDrag();
    }
    // ClosePopupNow shows the labels again.
    SetFloatingLabelsVisible(false);
    engine::Log::Infof("open popup: {}", copy->name);
    return popup;
}

// May be called when no controller exists, as LoadLevel and the scenes do without asking first.
void MenuController::ClosePopup() {
    if (instance)
        instance->ClosePopupNow();
    else
        engine::Log::Info("no popup to close");
}

void MenuController::ClosePopup(Popup* which) {
    if (!instance || !which) return;
    const bool open = std::any_of(instance->popups.begin(), instance->popups.end(),
                                  [which](const engine::Ref<Popup>& p) { return p.get() == which; });
    if (open) instance->ClosePopupNow(which);
}

// Closes the given popup, or the top one for null. A popup that is not in the list is only logged,
// so asking twice for the same one does no harm.
void MenuController::ClosePopupNow(Popup* which, bool animated) {
    // Entries whose object went away by other means are dropped first.
    std::erase_if(popups, [](const engine::Ref<Popup>& p) { return !p; });
    auto it = popups.end();
    if (which)
        it = std::find_if(popups.begin(), popups.end(), [which](const engine::Ref<Popup>& p) { return p.get() == which; });
    else if (!popups.empty())
        it = std::prev(popups.end());
    if (it == popups.end()) {
        engine::Log::Info("no popup to close");
        return;
    }
    // The pointer is taken before the erase, which invalidates the iterator. The entry leaves the
    // list before OnPopupClosed is sent, so a handler that calls GetPopup already gets the popup
    // below and cannot close this one a second time.
    Popup* popup = it->get();
    popups.erase(it);
    if (popup->type == PopupType::Decoration || popup->type == PopupType::Achievements) NewsSystem::ReleaseImages();
    engine::GameObject* object = popup->gameObject();
    engine::Log::Infof("close popup: {}", object->name);
    // Before anything in it is switched off: a popup may write what it leaves behind.
    object->SendMessage("OnPopupClosed");
    SetFloatingLabelsVisible(true);
    // Outside play the HUD stays off, whatever the popup had hidden.
    if (popup->hideIngameMenuWhenOpen && isIngame) {
        SetIngameUiActive(true);
        RefreshIngameUi();
    }
    // Set outright and not restored: the closing popup's pauseOnClose alone decides, whatever the
    // scale was before.
    engine::Time::timeScale = popup->pauseOnClose ? 0.0f : 1.0f;
    auto* w = engine::World::current();
    if (!w || object->IsDestroyPending()) {
        engine::Log::Error("error destroying popup!!!");
        return;
    }
    // Only after the erase is the popup below the top one, so that it can come back if it was
    // hidden while covered.
    UpdateCovered();
    // Back on the main menu: the news start button comes again.
    if (!isIngame)
        if (Popup* top = GetPopup(); top && top->type == PopupType::MainMenu) NewsSystem::Activate(false);
    auto* motion = object->GetComponent<engine::PanelMotion>();
    // The fade needs a motion component, an object that is active in the hierarchy and motion not
    // being reduced; in the other cases the popup goes at once.
    if (!animated || !motion || !object->activeInHierarchy() || engine::UiMotion::reducedMotion) {
        // Hidden at once so that a popup closed and reopened in one frame never shows twice.
        object->SetActive(false);
        w->Destroy(object);
        ReofferNews();
        return;
    }
    // It fades out as a picture only: nothing in it acts or answers any more.
    for (engine::Component* c : object->GetComponentsInChildren<engine::Component>(true))
        if (!dynamic_cast<engine::Graphic*>(c) && !dynamic_cast<engine::RectTransform*>(c) &&
            !dynamic_cast<engine::CanvasGroup*>(c) && !dynamic_cast<engine::PanelMotion*>(c))
            c->SetEnabled(false);
    // The fade ends in a later frame, and the object may have been destroyed by then, for instance
    // with its scene. The reference lets the callback notice this, where a raw pointer would
    // dangle.
    engine::Ref<engine::GameObject> keep(object);
    motion->Hide([keep] {
        if (keep && !keep->IsDestroyPending())
            if (auto* world = engine::World::current()) world->Destroy(keep.get());
    });
    ReofferNews();
}

void MenuController::ReofferNews() {
    // Back on the main menu: the news start button comes again.
    if (!isIngame)
        if (Popup* top = GetPopup(); top && top->type == PopupType::MainMenu) NewsSystem::Activate(false);
}

// Hides popups marked hideWhenCovered while another lies on top, and shows them again when they
// become the top. When B opens over such an A, A plays its hide motion but stays in the list; when
// B closes, A is the top and plays its show motion.
void MenuController::UpdateCovered() {
    Popup* top = GetPopup();
    for (auto& p : popups) {
        if (!p || !p->hideWhenCovered) continue;
        auto* motion = p->gameObject()->GetComponent<engine::PanelMotion>();
        if (!motion) continue;
        bool covered = p.get() != top;
        // The state is tested first so that a call which changes nothing for this popup does not
        // start its motion again.
        if (covered && !motion->hiding() && !motion->hidden())
            motion->Hide();
        else if (!covered && (motion->hiding() || motion->hidden()))
            motion->Show();
    }
}

// Searches from the end and passes over empty references, so a popup destroyed by other means does
// not count as the top even before ClosePopupNow clears its entry away.
Popup* MenuController::GetPopup() const {
    for (auto it = popups.rbegin(); it != popups.rend(); ++it)
        if (*it) return it->get();
    return nullptr;
}

// Counts live entries only, by the same rule as GetPopup.
int MenuController::popupCount() const {
    return static_cast<int>(std::count_if(popups.begin(), popups.end(), [](auto& p) { return bool(p); }));
}

namespace {
// A message longer than its box (a failed save's reasons, in German) makes the panel taller
// instead of running into the header and the OK button; the rows below the text move down.
void FitPanelToText(Popup* p) {
    engine::Transform* panel = p->transform().Find("Panel");
    engine::Transform* message = panel ? panel->Find("Text") : nullptr;
    auto* panelRect = panel ? panel->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    auto* rect = message ? message->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    auto* text = message ? message->gameObject()->GetComponent<engine::Text>() : nullptr;
    if (!panelRect || !rect || !text) return;
    const float grow = std::ceil(text->PreferredSize(rect->sizeDelta.x).y - rect->sizeDelta.y);
    if (grow <= 0) return;
    rect->sizeDelta.y += grow;
    panelRect->sizeDelta.y += grow;
    if (engine::Transform* link = panel->Find("Link"))
        if (auto* row = link->gameObject()->GetComponent<engine::RectTransform>()) row->anchoredPosition.y -= grow / 2;
}
} // namespace

Popup* MenuController::Notify(const std::string& text) {
    Popup* p = ShowPopup(PopupType::Notify, PopupBehavior::SkipIfAlreadyPresent);
    if (!p) return nullptr;
    SetFirstText(p->gameObject(), text);
    FitPanelToText(p);
    return p;
}

Popup* MenuController::Notify(const std::string& text, engine::GameObject*, const std::string&) {
    return Notify(text);
}

// The answer is stored on the popup after it has opened and is used only when a button is pressed.
// If another question is already on top, null comes back and that question keeps its own target
// and operations.
Popup* MenuController::Confirm(const std::string& text, engine::GameObject* target, const std::string& callbackYes,
                               const std::string& callbackNo) {
    Popup* p = ShowPopup(PopupType::Confirm, PopupBehavior::SkipIfAlreadyPresent);
    if (!p) return nullptr;
    SetFirstText(p->gameObject(), text);
    if (auto* answer = p->gameObject()->GetComponent<ConfirmPopup>()) {
        // Kept as a reference, so ConfirmPopup can tell later whether the target still exists.
        answer->target = target;
        answer->callbackYes = callbackYes;
        answer->callbackNo = callbackNo;
    }
    return p;
}

Popup* MenuController::NotifyLink(const std::string& message, const std::string& address) {
    Popup* p = ShowPopup(PopupType::Notify, PopupBehavior::SkipIfAlreadyPresent);
    if (!p) return nullptr;
    SetFirstText(p->gameObject(), message);
    engine::Transform* link = p->transform().Find("Panel/Link");
    if (!link) return p;
    link->gameObject()->SetActive(true);
    if (engine::Transform* a = link->Find("Address")) SetFirstText(a->gameObject(), address);
    // The message makes room above the address.
    if (engine::Transform* message = p->transform().Find("Panel/Text"))
        if (auto* rect = message->gameObject()->GetComponent<engine::RectTransform>()) {
            rect->anchoredPosition.y = 62;
            rect->sizeDelta.y = 96;
        }
    FitPanelToText(p);
    return p;
}

// Expects the pressed button to be a direct child of the link object, beside "Address": it goes up
// to the parent and down again to the text. If any step finds nothing, the press has no effect.
void MenuController::OnCopyLink(const EventInfo& info) {
    engine::Transform* link = info.caller ? info.caller->transform().parent() : nullptr;
    engine::Transform* address = link ? link->Find("Address") : nullptr;
    auto* text = address ? address->gameObject()->GetComponentInChildren<engine::Text>(true) : nullptr;
    if (!text) return;
    if (engine::Device::SetClipboardText(text->text))
        engine::Log::Infof("copied to the clipboard: {}", text->text);
    else
        engine::Log::Warning("no clipboard to copy the address to");
}

void MenuController::ShowFailedLinks() {
    // A link let through the gate that the game refuses to hand on is named as refused, not
    // dropped without a word.
    for (const std::string& url : ExternalLink::TakeRefused()) {
        (void)url;
        Notify(LocaManager::GetString("LINK_REFUSED"));
    }
    for (const std::string& url : engine::Device::TakeFailedUrls()) {
        engine::Log::Warningf("could not open {}", url);
        NotifyLink(LocaManager::GetString(url.starts_with("mailto:") ? "LINK_FAILED_MAIL" : "LINK_FAILED_WEB"),
                   LinkAddressForPlayer(url));
    }
}

// Works on the highlights below the running level, inactive ones included, and does nothing
// between scenes, when no level is registered.
void MenuController::SetFloatingLabelsVisible(bool visible) {
    Level* level = Game::level.get();
    if (!level) return;
    for (Highlight* h : level->gameObject()->GetComponentsInChildren<Highlight>(true)) {
        engine::Text* label = h->uitext.get();
        if (!label) continue;
        // A label on the highlighted object itself is only hidden, never the object with it.
        if (label->gameObject() != h->gameObject())
            label->gameObject()->SetActive(visible);
        else if (!visible)
            label->SetEnabled(false);
        if (visible) label->SetEnabled(true);
    }
}

// ---------------------------------------------------------------- HUD and states

void MenuController::SetIngameUiActive(bool active) {
    if (uiIngame) uiIngame->SetActive(active);
}

void MenuController::RefreshIngameUi() {
    if (!uiIngame) return;
    // Runs the HUD's per-frame work at once so it never shows a stale frame.
    std::vector<engine::Ref<engine::Component>> parts;
    // The components are collected as references before any of them runs, because an update may
    // destroy or switch off others; each is tested again just before its turn.
    for (engine::Component* c : uiIngame->GetComponentsInChildren<engine::Component>())
        parts.emplace_back(c);
    for (auto& c : parts)
        if (c && c->isActiveAndEnabled()) c->Update();
}

void MenuController::ShowIngameUi() {
    SetIngameUiActive(true);
}
void MenuController::HideIngameUi() {
    SetIngameUiActive(false);
}

// The popup list is left alone here. Game::StartPlaying calls this just before LoadLevel, which
// closes the top popup if a level is running.
void MenuController::HideMainMenu() {
    isIngame = true;
    if (NewsGUI::state != GuiState::off) NewsSystem::Deactivate();
    SetIngameUiActive(false);
    gameObject()->SetActive(true);
}

void MenuController::ShowMainMenu() {
    // Must come before ShowPopup: OpenPopup offers the cross promotion and the news only outside
    // play.
    isIngame = false;
    SetIngameUiActive(false);
    ShowPopup(PopupType::MainMenu, PopupBehavior::SkipIfAlreadyPresent);
    if (musicTheme) musicTheme->FadeIn();
}

// Showing brings the HUD back only during play. Of the popups only the top one is switched; it
// stays in the list, so a later call with false finds it again.
void MenuController::Hide(bool hide) {
    if (hide)
        SetIngameUiActive(false);
    else if (isIngame)
        SetIngameUiActive(true);
    if (Popup* top = GetPopup()) top->gameObject()->SetActive(!hide);
}

// ---------------------------------------------------------------- buttons

void MenuController::OnUpdateMenu(const EventInfo& info) {
    // The button is recognised by its object's name, so renaming it in content cuts it off from
    // its action. A call without a caller gives an empty name and ends in the warning.
    const std::string name = info.caller ? info.caller->gameObject()->name : std::string();
    if (name == "PlayButton") {
        if (!CrossPromoWrapper::isButtonVisible()) return;
        // The preference goes from 0 to 1 on the first press, so the log line is written once per
        // set of preferences.
        if (engine::Prefs::GetInt(PLAYER_PREF_FIRST_PLAY_BUTTON, 0) == 0) {
            engine::Log::Info("adjust io first play button click");
            engine::Prefs::SetInt(PLAYER_PREF_FIRST_PLAY_BUTTON, 1);
        }
        ShowPopup(PopupType::LoadAndSave, PopupBehavior::SkipIfAlreadyPresent);
    } else if (name == "OptionsButton") {
        ShowPopup(PopupType::Options, PopupBehavior::SkipIfAlreadyPresent);
    } else if (name == "DecoShopButton") {
        FlurryHandler::LogEvent("DecoShopButton");
        Game::LoadLevel("_lvl_saddlehouse");
    } else if (name == "AchievementButton") {
        FlurryHandler::LogEvent("AchievementButton");
        if (SaveData* save = Game::GetSaveData()) {
            // The achievement part of a record is optional and is created on the first press,
            // before the counter in it is raised.
            if (!save->achievementData) save->achievementData.emplace();
            save->achievementData->numClickedAchievementButton += 1;
        }
        ShowPopup(PopupType::Achievements, PopupBehavior::SkipIfAlreadyPresent);
    } else if (name == "NewsButton") {
        ShowPopup(PopupType::News, PopupBehavior::SkipIfAlreadyPresent);
    } else if (name == "EventButton") {
        ShowPopup(PopupType::Event, PopupBehavior::SkipIfAlreadyPresent);
    } else if (name == "HomeButton") {
        engine::Log::Info("back to main menu clicked");
        GoHome();
    } else if (name == "BackToFarmButton" || name == "ShittyHackCloseButton") {
        GoBackInLevel();
    } else {
        engine::Log::Warning("unknown menu button clicked");
    }
}

void MenuController::OnClosePopup(const EventInfo& info) {
    // The popup of the pressed button, not whatever lies on top a frame later.
    Popup* asking = info.caller ? info.caller->gameObject()->GetComponentInParent<Popup>() : nullptr;
    // Whether the press came from a popup is passed separately, because the reference may be empty
    // a frame later and would then look like a press from outside.
    StartCoroutine(CloseNextFrame(asking, asking != nullptr));
}

// The continuation runs after the close step, even when there was nothing left to close.
void MenuController::ClosePopupThen(const EventInfo& info, std::function<void()> then) {
    Popup* asking = info.caller ? info.caller->gameObject()->GetComponentInParent<Popup>() : nullptr;
    StartCoroutine(CloseNextFrame(asking, asking != nullptr, std::move(then)));
}

// The parameters are taken by value because the routine goes on after its caller has returned. A
// press from outside any popup closes the top one. A press from a popup closes just that popup,
// and if it has gone in the meantime nothing else is closed in its place.
engine::Routine MenuController::CloseNextFrame(engine::Ref<Popup> asking, bool fromPopup, std::function<void()> then) {
    co_await engine::NextFrame{};
    if (!fromPopup)
        ClosePopupNow();
    else if (asking && std::any_of(popups.begin(), popups.end(),
                                   [&](const engine::Ref<Popup>& p) { return p.get() == asking.get(); }))
        ClosePopupNow(asking.get());
    // By now the closed popup is out of the list, so the continuation can open one of the same
    // type without being skipped as already present.
    if (then) then();
}

void MenuController::OnQuitConfirmed() {
    engine::Log::Info("quit app by back button");
    engine::Device::Quit();
}

void MenuController::GoHome() {
    // A save that fails keeps the player on the farm once, to read why and perhaps free space;
    // asked again, they leave, and the last good file stays.
    bool toldBefore = SaveGameHelper::saveFailureShown();
    // The player stays only if the save failed, no failure had been shown before this call and one
    // has been shown now. A save that returns false without any message does not hold them back.
    if (!Game::Save() && !toldBefore && SaveGameHelper::saveFailureShown()) return;
    Game::StopPlaying();
}

bool MenuController::GoBackInLevel() {
    Level* level = Game::level.get();
    if (auto* inside = dynamic_cast<HouseInside*>(level)) return inside->Back();
    // The paddock has its own back handling; other scenes have none here.
    if (!level || level->kind != LevelKind::Paddock) return false;
    level->OnBack();
    return true;
}

// ---------------------------------------------------------------- back key

bool MenuController::IngameButtonActive() const {
    // A HUD that is switched off, as under a popup that hides it, counts as having no back button,
    // so the back key then goes to the popup.
    if (!uiIngame || !uiIngame->activeInHierarchy()) return false;
    bool found = false;
    uiIngame->VisitTree(false, [&](const engine::GameObject& g) {
        found = g.name == "BackToFarmButton" || g.name == "ShittyHackCloseButton";
        // Returning false ends the walk, so found keeps the match and is not overwritten by later
        // objects.
        return !found;
    });
    return found;
}

void MenuController::OnBackKey() {
    engine::Log::Info("Android back key (escape)");
    FlurryHandler::LogEvent("AndroidBackButton");
    if (NewsGUI::state == GuiState::news) {
        engine::Log::Info("hide news by back button");
        NewsGUI::SetState(GuiState::start);
        return;
    }
    if (NewsGUI::state == GuiState::popup) {
        engine::Log::Info("hide parental popup by back button");
        NewsGUI* gui = NewsGUI::instance.get();
        NewsGUI::OnCloseParentalPopup(gui ? gui->gateReturnState() : GuiState::start);
        return;
    }
    // The cross-promotion panel and its gate close with one press; nothing else happens to it.
    if (CrossPromoWrapper::isCrossPromoOpen()) {
        engine::Log::Info("Crosspromo should close");
        CrossPromoWrapper::OnBackKey();
        return;
    }
    // A page open inside the top popup (credits, settings, a question) closes before the popup.
    if (Popup* top = GetPopup())
        if (SubScreen* page = SubScreen::OpenIn(top->gameObject()); page && page->GoBack()) {
            engine::Log::Info("close sub-screen by back button");
            return;
        }
    // The paddock's back key belongs to the paddock while no dialog is open (it first closes the
    // horse menu, then leaves).
    const bool paddockBack = isIngame && !GetPopup() && Level::RunningKind() == LevelKind::Paddock;
    if (isIngame && (IngameButtonActive() || paddockBack) && GoBackInLevel()) {
        engine::Log::Info("triggered back button in level by android back button");
        return;
    }
    if (Popup* top = GetPopup()) {
        if (isIngame) {
            if (top->type == PopupType::InfoText) {
                engine::Log::Info("continue button on infotext popup");
                // The info popup closes itself so that its continuation runs.
                if (!top->gameObject()->SendMessage("OnCloseSelf")) ClosePopupNow();
            } else {
                engine::Log::Info("close popup by back button");
                ClosePopupNow();
            }
        } else if (top->type == PopupType::MainMenu) {
            if (CrossPromoWrapper::isButtonVisible()) {
                // Leaving is asked first; the answer's Yes writes the log line and quits.
                engine::Log::Info("ask before leaving the game");
                Confirm(LocaManager::GetString("QUIT_QUESTION"), gameObject(), "OnQuitConfirmed", "");
            }
        } else {
            engine::Log::Info("close popup in menu and open the mainmenu popup again");
            ClosePopupNow();
            ShowPopup(PopupType::MainMenu, PopupBehavior::SkipIfAlreadyPresent);
        }
        return;
    }
    CameraControl* cc = CameraControl::GetInstance();
    if (cc && cc->nextTarget) {
        engine::Log::Info("skipping camera fade by back button");
        cc->SkipFade();
        return;
    }
    if (isIngame && Level::RunningKind() == LevelKind::Farm) {
        engine::Log::Info("back button in farm: go back to mainmenu");
        GoHome();
    }
}
