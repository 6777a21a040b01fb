#pragma once

// The cross-promotion start button of the main menu and its list. Until the cross-promotion
// screens exist this only keeps the two visibility states the menus ask about.
class CrossPromoWrapper {
public:
    // Shows or hides the start button.
    static void Show(bool show);
    static bool isButtonVisible();
    // Whether the list of the makers' apps is open over the main menu.
    static bool isListOpen();
    static void SetListOpen(bool open);
};
