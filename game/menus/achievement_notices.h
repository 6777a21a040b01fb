#pragma once

// The interface lives with the game core, which announces goals at the start of play too.
#include "game/core/achievement_notices.h"
