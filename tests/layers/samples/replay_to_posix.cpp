// as: platform/replay/sample.cpp
// The replay taking the real machine's files from the shared POSIX code.
#include "platform/posix/posix_files.h"
