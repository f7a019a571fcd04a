#pragma once
// For tests only; the application does not link this. Must be called before the
// process-wide client's first use.
#include <cstdint>
#include <string>

namespace korvel::network::testing {

// The client verifies servers against the CA bundle `ca_file` in place of the system's (a CA
// that the test made), gives up on a transfer stalled for `stall_seconds`, and reads bodies
// of at most `body_limit` bytes.
void configure_client_for_tests(std::string ca_file, long stall_seconds, std::uint64_t body_limit);

}  // namespace korvel::network::testing
