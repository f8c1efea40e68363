// as: platform/posix/sample.cpp
// Platform code below the runtime reaching up into it.
#include "runtime/console/files.h"
