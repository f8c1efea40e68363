// as: platform/terminal/sample.cpp
// The terminal backend taking something from the window backend.
#include "platform/sdl/sdl_keys.h"
