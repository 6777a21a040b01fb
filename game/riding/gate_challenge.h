#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/riding/walk_type.h"

namespace engine {
class GameObject;
class Texture;
} // namespace engine
class Gate;
class RidingHorse;
struct RidingResult;

// A course of gates ridden in order against the clock: it judges the gates, adds penalties,
// places two bonus coins and, at the end, stores the result, pays experience and shows the
// results.
class GateChallenge : public engine::Behaviour {
public:
    ChallengeGroup challengeGroup = ChallengeGroup::Ridinghall;
    int id = 0;
    bool needsUnlock = true;
    int unlockId = -1;
    std::shared_ptr<engine::Texture> overviewImage;
    // The course's name and its line of description in the overview.
    std::string nameLocaId, descriptionLocaId;
    int rewardXP = 0;
    float targetTimeSeconds = 0;
    float energyCost = 0;
    std::string tutorialLocaId;
    std::vector<engine::Ref<engine::GameObject>> coins;
    engine::Ref<engine::GameObject> coinTemplate;

    static inline float coinRotationSpeed = 0.6f;
    static inline float penalty = 2;
    static inline int numCoins = 2;

    Gate* GetCurrentGate() const;
    bool HasJumpGate() const;
    int currentGateIndex() const { return m_currentGateIndex; }
    const std::vector<engine::Ref<Gate>>& gates() const { return m_gates; }
    bool complete() const { return m_complete; }
    bool hasStartedRiding() const { return m_hasStartedRiding; }
    float lapTime() const { return m_lapTime; }
    float penaltyTime() const { return m_penaltyTime; }
    int gatesCompleted() const { return m_gatesCompleted; }
    int gatesFailed() const { return m_gatesFailed; }
    int coinsCollected() const { return m_coinsCollected; }
    // The result of the ride so far.
    RidingResult Result() const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void CollectGates();
    void PlaceCoins();
    void ActivateGate(int i);
    void NextGate();
    void Complete();
    void UpdateCoins();
    void UpdateLabels();
    // Where the horse is, for the log.
    std::string HorseAt() const;
    engine::Routine PickUpCoin(engine::Ref<engine::GameObject> place);
    engine::Routine PenaltyBlink();
    engine::Routine Finish();

    std::vector<engine::Ref<Gate>> m_gates;
    int m_currentGateIndex = -1;
    engine::Ref<RidingHorse> m_horse;
    bool m_complete = false;
    int m_gatesCompleted = 0, m_gatesFailed = 0;
    float m_lapTime = 0, m_penaltyTime = 0;
    bool m_hasStartedRiding = false;
    bool showSecondGate = false;
    int m_coinsCollected = 0;
    std::vector<engine::Ref<engine::GameObject>> m_coinModels;
};
