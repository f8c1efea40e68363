// as: runtime/console/sample.cpp
// The runtime calling SDL itself rather than through a backend.
#include <SDL.h>
