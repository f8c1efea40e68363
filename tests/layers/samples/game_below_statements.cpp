// as: game/play/sample.cpp
// Game code reaching past the statements into the runtime record.
#include "runtime/core/runtime.h"
