#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class RawImage;
class Texture;
} // namespace engine

// A ride icon of the outdoor selection: shows the ride's picture. Every outdoor ride is open, so
// the picture is always the available one; the other is kept for a ride that cannot be loaded.
class OutdoorSelectButton : public engine::Behaviour {
public:
    std::shared_ptr<engine::Texture> textureAvailable;
    // Shown when the icon's scene is missing from the game's content.
    std::shared_ptr<engine::Texture> textureUnavailable;
    engine::Ref<engine::RawImage> m_Image;
    engine::Ref<engine::Button> m_Button;

    void Start() override;
};
