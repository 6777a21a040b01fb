#pragma once

#include <vector>

#include "tools/pacing/pacing.h"

namespace pacing {

// The players the economy is paced for.
inline std::vector<Profile> Profiles() {
    // Ten minutes after school: care first, slow rides that miss gates and coins.
    Profile child;
    child.name = "child";
    child.minutesPerDay = 10;
    child.days = 120;
    child.skill = Skill::Beginner;
    child.seed = 11;

    // An hour in a sitting: care and rides in turn, a beginner who rides well after 25 rides.
    Profile hour;
    hour.name = "hour";
    hour.minutesPerDay = 60;
    hour.days = 90;
    hour.skill = Skill::Beginner;
    hour.goodFromRide = 25;
    hour.committed = true;
    hour.seed = 22;

    // Half an hour of riding only (apples when the horse is tired): the hall's courses open within
    // the first hour, the trails and the free rides carry the second.
    Profile rider;
    rider.name = "rider";
    rider.minutesPerDay = 30;
    rider.days = 120;
    rider.cares = false;
    rider.skill = Skill::Good;
    rider.committed = true;
    rider.quietWindowMinutes = 120;
    rider.seed = 33;
    return {child, hour, rider};
}

} // namespace pacing
