#include "game/ui/popup_type.h"

#include "engine/data/reflect.h"

STALLORA_ENUM(PopupType, {{"None", PopupType::None},
                          {"LoadAndSave", PopupType::LoadAndSave},
                          {"UNUSED_HelpPopup", PopupType::UNUSED_HelpPopup},
                          {"Decoration", PopupType::Decoration},
                          {"UNUSED_News", PopupType::UNUSED_News},
                          {"MainMenu", PopupType::MainMenu},
                          {"Notify", PopupType::Notify},
                          {"UNUSED_QuernsbyWorld", PopupType::UNUSED_QuernsbyWorld},
                          {"EnterSaveGameName", PopupType::EnterSaveGameName},
                          {"Confirm", PopupType::Confirm},
                          {"UNUSED_WelcomeMessage", PopupType::UNUSED_WelcomeMessage},
                          {"ChallengeResults", PopupType::ChallengeResults},
                          {"ChallengeOverview", PopupType::ChallengeOverview},
                          {"MinigameSelection", PopupType::MinigameSelection},
                          {"InfoText", PopupType::InfoText},
                          {"InfoImage", PopupType::InfoImage},
                          {"PimpMyHorse", PopupType::PimpMyHorse},
                          {"UNUSED_empty2", PopupType::UNUSED_empty2},
                          {"UNUSED_empty3", PopupType::UNUSED_empty3},
                          {"Achievements", PopupType::Achievements},
                          {"BannerShowjumping", PopupType::BannerShowjumping},
                          {"News", PopupType::News},
                          {"HorseOnPaddock", PopupType::HorseOnPaddock},
                          {"Event", PopupType::Event},
                          {"RenameHorse", PopupType::RenameHorse},
                          {"Strokegame", PopupType::Strokegame},
                          {"Options", PopupType::Options},
                          {"PaddockControl", PopupType::PaddockControl}});

STALLORA_ENUM(PopupBehavior, {{"SkipIfAlreadyPresent", PopupBehavior::SkipIfAlreadyPresent},
                              {"ReopenIfAlreadyPresent", PopupBehavior::ReopenIfAlreadyPresent},
                              {"CloseIfAlreadyPresent", PopupBehavior::CloseIfAlreadyPresent},
                              {"ClosePrevious", PopupBehavior::ClosePrevious}});

std::string PopupTypeName(PopupType type) {
    return engine::EnumToString(type);
}

std::string PopupResourceName(PopupType type) {
    return "popups/Popup" + PopupTypeName(type);
}
