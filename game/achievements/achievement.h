#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/data/enum_list.h"

namespace engine {
class Texture;
}

#define STALLORA_ACHIEVEMENT_STATES(X, R)                                                                    \
    X(Default, 0)                                                                                            \
    X(Fulfilled, 1)                                                                                          \
    X(Completed, 2)
// Default: goal not met; Fulfilled: met, reward not claimed; Completed: claimed.
STALLORA_ENUM_CLASS(AchievementState, STALLORA_ACHIEVEMENT_STATES);

// One goal of the game: a component below the achievement system's object. Kinds say how their
// goal reads the save and how it is described.
class Achievement : public engine::Behaviour {
public:
    // What the claimed list of the save stores.
    int id = 0;
    // Coins paid when claimed.
    int reward = 1;
    // 1..7 append " I" .. " VII" to the title; other values nothing.
    int milestone = 0;
    // The picture of the row (the kind's picture).
    std::shared_ptr<engine::Texture> icon;

    // Sets the title and description ids from the configuration.
    virtual void Init() = 0;
    // Whether the goal is met, read from the running save.
    virtual bool IsFulfilled() = 0;
    // The description with its numbers filled in.
    virtual std::string GetDescription() = 0;
    // How far the player has come: false for goals that are only met or not.
    virtual bool GetProgress(double& current, double& goal) {
        (void)current;
        (void)goal;
        return false;
    }

    // The title with the milestone's numeral.
    std::string GetName() const;
    // Default when the goal is not met (or its test fails), Completed once claimed, else Fulfilled.
    AchievementState CalculateCurrentState();

    const std::string& NameLocaId() const { return nameLocaId; }
    const std::string& DescriptionLocaId() const { return descriptionLocaId; }

protected:
    std::string nameLocaId;
    std::string descriptionLocaId;
};

// " I" .. " VII" for 1..7, else empty.
std::string MilestoneSuffix(int milestone);
