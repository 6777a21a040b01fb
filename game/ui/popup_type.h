/*
 * Defines the popup types and the ways to treat an already open popup, each as one list macro that
 * takes two macros, X and R, and applies one of them to every entry. The same lists feed the enum
 * declarations here and the name tables in the source file, so an entry is added or renamed in one
 * place and both follow. A type's name is also part of its template's resource path, so renaming
 * an entry means renaming its template too.
 */
#pragma once

#include <string>

#include "engine/data/enum_list.h"

// Every dialog of the game; the template of type T is the resource "popups/Popup" + name of T.
#define STALLORA_POPUP_TYPES(X, R)                                                                           \
    X(None, 0)                                                                                               \
    X(LoadAndSave, 1)                                                                                        \
    R(Reserved2, 2)                                                                                          \
    X(UNUSED_HelpPopup, 3)                                                                                   \
    X(Decoration, 4)                                                                                         \
    X(UNUSED_News, 5)                                                                                        \
    X(MainMenu, 6)                                                                                           \
    X(Notify, 7)                                                                                             \
    X(UNUSED_QuernsbyWorld, 8)                                                                               \
    X(EnterSaveGameName, 9)                                                                                  \
    X(Confirm, 10)                                                                                           \
    X(UNUSED_WelcomeMessage, 11)                                                                             \
    X(ChallengeResults, 12)                                                                                  \
    X(ChallengeOverview, 13)                                                                                 \
    X(MinigameSelection, 14)                                                                                 \
    X(InfoText, 15)                                                                                          \
    X(InfoImage, 16)                                                                                         \
    X(PimpMyHorse, 17)                                                                                       \
    X(UNUSED_empty2, 18)                                                                                     \
    X(UNUSED_empty3, 19)                                                                                     \
    X(Achievements, 20)                                                                                      \
    R(Reserved21, 21)                                                                                        \
    R(Reserved22, 22)                                                                                        \
    X(BannerShowjumping, 23)                                                                                 \
    X(News, 24)                                                                                              \
    X(HorseOnPaddock, 25)                                                                                    \
    X(Event, 26)                                                                                             \
    X(RenameHorse, 27)                                                                                       \
    X(Strokegame, 28)                                                                                        \
    X(Options, 29)                                                                                           \
    X(PaddockControl, 30)                                                                                    \
    X(RateMyApp, 31)
// The list is passed by name, without arguments, so that the enum macro can supply its own X and
// R. Each entry carries its number, so moving a line does not renumber the others; a new type
// needs a number not yet used, and the line before it must end in a backslash to stay in the
// macro. A line comment inside the list would swallow the entries after it, since continued lines
// are joined before comments are removed. None is 0 and is what a Popup holds until its data sets
// a type.
STALLORA_ENUM_CLASS(PopupType, STALLORA_POPUP_TYPES);

// What ShowPopup does when a popup of the requested type is already on top of the stack.
#define STALLORA_POPUP_BEHAVIORS(X, R)                                                                       \
    X(SkipIfAlreadyPresent, 0)                                                                               \
    X(ReopenIfAlreadyPresent, 1)                                                                             \
    X(CloseIfAlreadyPresent, 2)                                                                              \
    X(ClosePrevious, 3)
// Built in the same way as the popup types, but with no entry under R. The numbers run from 0 to
// 3, and SkipIfAlreadyPresent, being 0, is what a value-initialised PopupBehavior holds.
STALLORA_ENUM_CLASS(PopupBehavior, STALLORA_POPUP_BEHAVIORS);

// The member name ("LoadAndSave"); the number for values without a name.
std::string PopupTypeName(PopupType type);
// "popups/Popup" + the member name.
std::string PopupResourceName(PopupType type);
