// as: runtime/console/sample.cpp
// The runtime naming one backend instead of the platform interface.
#include "platform/headless/headless_platform.h"
