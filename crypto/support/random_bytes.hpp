#pragma once
// Private random bytes (scalars, nonces, a mix's order) from OpenSSL's private generator.
//
// Each thread draws them in bulk, 4 KB at a time: one small call per draw would dominate the
// cost of a draw. Bytes are wiped from the buffer as they are handed out, so none is given
// twice and none stays behind once it is the caller's secret. A generator that cannot be
// seeded is an InternalFault.
#include <cstddef>
#include <cstdint>
#include <span>

namespace korvel::crypto {

// Fills out with the next bytes of this thread's stream.
void random_bytes(std::span<std::uint8_t> out);

// The next eight bytes of this thread's stream, in memory order.
std::uint64_t random_u64();

}  // namespace korvel::crypto
