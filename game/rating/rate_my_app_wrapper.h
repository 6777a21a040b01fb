#pragma once

#include <string>

// The class-level door to the rating question: keeps the store page address and the question's
// texts, and hands them to the question (RateMyAppDialog) when it is asked for.
class RateMyAppWrapper {
public:
    static void SetITunesURL(const std::string& url);
    static void SetLocalizedStrings(const std::string& title, const std::string& message, const std::string& remind,
                                    const std::string& rateNow, const std::string& ignore);
    // Shows the question; its answer goes to the object named `callbackObjectName`.
    static void AskForReview(const std::string& callbackObjectName);
};
