// as: runtime/console/sample.cpp
// The runtime knowing the game it runs.
#include "game/globals.h"
