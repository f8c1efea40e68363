// The sound object: a channel for sound command strings, created once by the program and
// held by handle in one of its number variables.
#pragma once

#include <string_view>

#include "runtime/console/objects.h"

namespace quarn {

// Creates a sound object and stores its handle in `*handle_variable`. Errors: 1003 no
// variable, 1001 the variable already holds a handle, 1004 no room for another object (the
// variable then stays as it was).
void sound_open(float* handle_variable);

// Sends a sound command (CP932) through the object and keeps what the platform answered in
// it; a failing command is kept, never raised. Errors: 1003 no variable, 1000 the variable
// holds 0 or a number that names no object, 1002 the object is not a sound channel, 1004
// no memory to copy the command.
void sound_command(float* handle_variable, std::string_view command);

// The sound channel a handle names, or nothing.
const SoundChannelRecord* sound_channel(float handle);

}  // namespace quarn
