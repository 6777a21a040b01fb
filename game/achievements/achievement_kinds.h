#pragma once

#include <string>
#include <vector>

#include "game/achievements/achievement.h"
#include "game/save/challenge_facts.h"
#include "game/save/save_data.h"

// The kinds of goal the game's achievements are made of. Each reads the running save anew.

// A gear item bought with coins.
class BuyPimpItemAchievement : public Achievement {
public:
    int decoId = 0;
    std::string locaId;
    void Init() override;
    bool IsFulfilled() override;
    std::string GetDescription() override;
};

// Taps on the achievements button.
class ClickScreenAchievement : public Achievement {
public:
    int numClicks = 0;
    void Init() override;
    bool IsFulfilled() override;
    std::string GetDescription() override;
    bool GetProgress(double& current, double& goal) override;
};

// Bonus coins picked up on rides.
class CollectMoneyAchievement : public Achievement {
public:
    int numCollected = 0;
    void Init() override;
    bool IsFulfilled() override;
    std::string GetDescription() override;
    bool GetProgress(double& current, double& goal) override;
};

// Challenges whose best ride earned enough stars (and, if asked, the medal).
class RideStarsAchievement : public Achievement {
public:
    int challengeCount = 1;
    int numStars = 3;
    bool requireMedal = false;
    bool pony = false;
    void Init() override;
    bool IsFulfilled() override;
    std::string GetDescription() override;
    bool GetProgress(double& current, double& goal) override;

protected:
    // Whether a challenge counts at all (every one here).
    virtual bool Counts(const ChallengeFacts* facts) const;
    int CountMet() const;
};

// As above, for the challenges of one group.
class CompleteChallengeGroupAchievement : public RideStarsAchievement {
public:
    ChallengeGroup challengeGroup = ChallengeGroup::Outdoor;
    std::string locaName = "AC_OUTDOOR_COMPLETE";
    std::string locaDescr = "ACD_OUTDOOR_COMPLETE";
    void Init() override;

protected:
    bool Counts(const ChallengeFacts* facts) const override;
};

// Care games of the listed types played, summed.
class MinigameCountAchievement : public Achievement {
public:
    std::vector<MinigameType> minigameTypes;
    int playCount = 100;
    bool pony = false;
    void Init() override;
    bool IsFulfilled() override;
    std::string GetDescription() override;
    bool GetProgress(double& current, double& goal) override;

private:
    int Sum() const;
};

// Gates passed right over all finished challenges.
class RideCorrectGatesAchievement : public Achievement {
public:
    int numGates = 1;
    bool pony = false;
    void Init() override;
    bool IsFulfilled() override;
    std::string GetDescription() override;
    bool GetProgress(double& current, double& goal) override;
};

// Challenges each ridden at least `rideCount` times.
class RideCountAchievement : public Achievement {
public:
    int rideCount = 20;
    int challengeCount = 1;
    bool pony = false;
    void Init() override;
    bool IsFulfilled() override;
    std::string GetDescription() override;
    bool GetProgress(double& current, double& goal) override;

private:
    int CountMet() const;
};

// Kilometres ridden on free rides (more than the goal).
class TravelFreerideAchievement : public Achievement {
public:
    int kilometers = 50;
    bool pony = false;
    void Init() override;
    bool IsFulfilled() override;
    std::string GetDescription() override;
    bool GetProgress(double& current, double& goal) override;
};

// The loca text with every "%s" replaced by the number.
std::string FillNumber(const std::string& text, long long number);
