// Keeping a file the program could not read out of the way of the write that replaces it.
#pragma once

#include <string>
#include <string_view>

namespace quarn {

// Moves the file `name` aside (to `name.damaged`, numbered when that is taken) so that a
// following write of `name` destroys nothing; returns the new name, empty when there was no
// file. A file that cannot be moved is a runtime error through the system-error mapping:
// then nothing may write over it.
std::string keep_damaged_file(std::string_view name);

}  // namespace quarn
