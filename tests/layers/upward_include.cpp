// Compiled as part of the save records' folder, which builds on nothing of the game: reaching up to
// the scene flow must not compile.
#include "game/core/game.h"
