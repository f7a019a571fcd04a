#pragma once
// Result<T>: a value or a ChainedError.
#include "crypto/support/error.hpp"
#include "crypto/support/expected.hpp"

namespace korvel {

template <class T>
using Result = Expected<T, ChainedError>;

}  // namespace korvel
