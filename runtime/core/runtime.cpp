// The current runtime record.
#include "runtime/core/runtime.h"

namespace quarn {
namespace {
Runtime* current = nullptr;
}

Runtime& rt() { return *current; }
bool has_runtime() { return current != nullptr; }

RuntimeScope::RuntimeScope(Runtime& runtime) : previous_(current) { current = &runtime; }
RuntimeScope::~RuntimeScope() { current = previous_; }

}  // namespace quarn
