#pragma once

#include <string>

// Every dialog of the game; the template of type T is the resource "popups/Popup" + name of T.
enum class PopupType {
    None = 0,
    LoadAndSave = 1,
    Reserved2 = 2,
    UNUSED_HelpPopup = 3,
    Decoration = 4,
    UNUSED_News = 5,
    MainMenu = 6,
    Notify = 7,
    UNUSED_QuernsbyWorld = 8,
    EnterSaveGameName = 9,
    Confirm = 10,
    UNUSED_WelcomeMessage = 11,
    ChallengeResults = 12,
    ChallengeOverview = 13,
    MinigameSelection = 14,
    InfoText = 15,
    InfoImage = 16,
    PimpMyHorse = 17,
    UNUSED_empty2 = 18,
    UNUSED_empty3 = 19,
    Achievements = 20,
    Reserved21 = 21,
    Reserved22 = 22,
    BannerShowjumping = 23,
    News = 24,
    HorseOnPaddock = 25,
    Event = 26,
    RenameHorse = 27,
    Strokegame = 28,
    Options = 29,
    PaddockControl = 30,
};

// What ShowPopup does when a popup of the requested type is already on top of the stack.
enum class PopupBehavior {
    SkipIfAlreadyPresent = 0,
    ReopenIfAlreadyPresent = 1,
    CloseIfAlreadyPresent = 2,
    ClosePrevious = 3,
};

// The member name ("LoadAndSave"); the number for values without a name.
std::string PopupTypeName(PopupType type);
// "popups/Popup" + the member name.
std::string PopupResourceName(PopupType type);
