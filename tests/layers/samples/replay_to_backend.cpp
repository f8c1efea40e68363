// as: platform/replay/sample.cpp
// The replay reaching into a backend instead of going through the interface.
#include "platform/headless/headless_platform.h"
