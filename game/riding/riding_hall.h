#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/core/level.h"
#include "game/riding/walk_type.h"
#include "game/ui/event_listener.h"

namespace engine {
class BoxCollider;
class Camera;
class GameObject;
} // namespace engine
class GateChallenge;
class RidingHorse;

// Every riding scene's logic: the overview of its group's challenges, the rig and course of the
// ride, the results, and the way back. The catalogue of all challenges is loaded once per run.
class RidingHall : public HouseInside {
public:
    static inline std::string challengePath = "challenges";
    // Ids above this are content errors (the catalogue is sized by the largest id).
    static constexpr int kMaxChallengeId = 9999;

    ChallengeGroup challengeGroup = ChallengeGroup::Ridinghall;
    engine::Ref<engine::BoxCollider> walkArea;
    engine::Ref<engine::GameObject> horseTemplate;
    std::string firstVisitLocaId;
    engine::Ref<RidingHorse> horse;
    engine::Ref<engine::Camera> horseCamera;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<GateChallenge> challenge;
    bool popupInitialized = false;
    static inline int m_LastChallangeNum = 0;
    std::vector<int> m_BannerAppearAfterChallengesIndex;

    RidingHall() { kind = LevelKind::Riding; }
    static RidingHall* Running();

    // Loads the catalogue (again); the first reader loads it when nobody has.
    static void FindChallenges();
    // Makes the catalogue of these templates: each at the index of its id, holes left empty.
    static void BuildCatalogue(const std::vector<engine::GameObject*>& templates);
    static int GetNumChallenges();
    static engine::GameObject* GetChallengeTemplate(int index);
    static GateChallenge* GetChallenge(int id);
    // Forgets the catalogue (world teardown).
    static void ResetCatalogue();

    void StartChallenge(int index);
    void ShowChallengeOverview();
    void OnEndRiding(const EventInfo& info);
    void OnBack() override;
    // The overview's close button: the same as the back key.
    void OnBackButton(const EventInfo& info);
    GateChallenge* GetChallange() const { return challenge.get(); }
    bool ShouldBannerAppear() const;
    // Removes the course and the rig.
    void RemoveChallenge();
    void RemoveRig();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BuildRig();
    void FirstPopup();
};
