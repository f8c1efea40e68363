// as: game/flow/sample.cpp
// The game asking the browser page for something itself rather than through the web backend.
#include <emscripten/html5.h>
