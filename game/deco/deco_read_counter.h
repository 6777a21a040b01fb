#pragma once

#include "game/ui/read_counter.h"

// The badge of gear the player has not seen yet: max(0, highest id + 1 - highest id seen -
// number of default items). Refreshed when it starts and at the end of every frame it is shown in.
class DecoReadCounter : public ReadCounter {
public:
    int GetCount() override;
    void Start() override;
    void OnEnable() override;

private:
    engine::Routine RefreshAtEndOfFrame();
};
