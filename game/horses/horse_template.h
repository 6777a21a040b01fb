#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/data/lazy_template.h"
#include "game/save/save_data.h"

namespace engine {
class GameObject;
class Texture;
} // namespace engine

// One breed's bundle, the component on each template in resources/horses: its models for the
// stable, the paddock and riding, the placeholder of an empty box, its portrait, the stroke
// game's zones and cameras and the saddle house's gear model. Content fills every field.
class HorseTemplate : public engine::Behaviour {
public:
    HorseType horseType = HorseType::None;
    // Default name of a new horse of this breed: a loca id (the name is then the text of the
    // player's language when the horse is made) or the name itself.
    std::string horseName;
    // Riding and paddock model; also what the saddle house dresses.
    engine::Ref<engine::GameObject> horseRide;
    // Model standing in the stable box.
    engine::Ref<engine::GameObject> horseStable;
    // Shown in the box of a breed the player does not own.
    engine::Ref<engine::GameObject> ghostHorse;
    std::shared_ptr<engine::Texture> iconTexture;
    // Parts hidden when the horse walks in the paddock (the rider).
    std::vector<engine::Ref<engine::GameObject>> hideObjects;
    // Template: the stroke game's hit zones (under "hitboxes") and camera targets.
    engine::Ref<engine::GameObject> strokeGameStuff;
    // Template: the breed's gear model, one child per gear mesh. Read when a horse first wears
    // gear: most breeds in a game never do.
    engine::LazyTemplate pimpItemsTemplate;
};
