#pragma once
// What the process-wide client is built with. Only the test seam (network/testing) changes
// these, before the client's first use; TLS verification itself cannot be switched off.
#include <cstdint>
#include <optional>
#include <string>

namespace korvel::network {

struct ClientSettings {
  // A CA bundle to trust in place of the system's (the tests' own CA).
  std::optional<std::string> ca_file;
  // A transfer slower than one byte a second for this long is aborted.
  long stall_seconds = 300;
  // The largest answer body that is read.
  std::uint64_t body_limit = std::uint64_t{1} << 30;
};

// Replaces the settings; raises InternalFault once the client has been built.
void replace_client_settings(ClientSettings settings);

}  // namespace korvel::network
