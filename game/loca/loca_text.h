#pragma once

#include <string>

#include "engine/core/component.h"
#include "game/loca/font_manager.h"

// Fills a static label from a loca id (and gives it the language's font) when it is created,
// then switches itself off.
class LocaText : public engine::Behaviour {
public:
    // Empty keeps the label's own text.
    std::string id;
    bool setFont = true;
    FontType fontType = FontType::normal;

    void Awake() override;
};
