#pragma once
// Result<T>: a value or a ChainedError.
#include "support/error.hpp"
#include "support/expected.hpp"

namespace korvel {

template <class T>
using Result = Expected<T, ChainedError>;

}  // namespace korvel
