#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/data/enum_list.h"

namespace engine {
class RawImage;
class Text;
class Texture;
} // namespace engine

// Whose picture an info popup shows; None and Farm show the farm picture.
#define STALLORA_PORTRAITS(X, R)                                                                             \
    X(None, 0)                                                                                               \
    X(Stable, 1)                                                                                             \
    X(Riding, 2)                                                                                             \
    X(SaddleHouse, 3)                                                                                        \
    X(Farm, 4)
STALLORA_ENUM_CLASS(Portrait, STALLORA_PORTRAITS);

// The hint popup: a character's portrait beside a text, and a continue button.
class InfoTextPopup : public engine::Behaviour {
public:
    engine::Ref<engine::Text> text;
    engine::Ref<engine::RawImage> portrait;
    std::shared_ptr<engine::Texture> portraitStable, portraitRiding, portraitSaddleHouse, portraitFarm,
        portraitPaddock;
    // Run instead of closing when set; it then closes the popup itself.
    std::function<void()> callback;

    // Opens a fresh info popup (replacing one on top) and returns it; none when it cannot open.
    static InfoTextPopup* ShowPopup();
    void Setup(Portrait who, const std::string& locaId);
    // The continue button.
    void OnCloseSelf();
};
