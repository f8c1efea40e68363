// as: base/sample.cpp
// The bottom library depending on the platform.
#include "platform/screen.h"
