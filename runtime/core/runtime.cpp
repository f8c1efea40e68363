// The current runtime record.
#include "runtime/core/runtime.h"

namespace quarn {
namespace detail {
// Null until a RuntimeScope sets it; has_runtime() reads this.
Runtime* current_runtime = nullptr;
}

// Scopes nest: each saves the runtime it replaces, and its destructor puts that one back (null for
// the outermost).
RuntimeScope::RuntimeScope(Runtime& runtime) : previous_(detail::current_runtime) { detail::current_runtime = &runtime; }
RuntimeScope::~RuntimeScope() { detail::current_runtime = previous_; }

}  // namespace quarn
