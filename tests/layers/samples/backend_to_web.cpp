// as: platform/headless/sample.cpp
// The headless backend taking something from the web backend.
#include "platform/web/web_keys.h"
