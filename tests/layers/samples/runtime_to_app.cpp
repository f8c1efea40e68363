// as: runtime/core/sample.cpp
// The runtime knowing how the program was started.
#include "app/command_line.h"
