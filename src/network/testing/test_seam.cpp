/*
 * Bundles the CA file, stall time and body limit into one ClientSettings and hands it to
 * replace_client_settings.
 */
#include "src/network/testing/test_seam.hpp"

#include "src/network/client_settings.hpp"

namespace korvel::network::testing {

void configure_client_for_tests(std::string ca_file, long stall_seconds, std::uint64_t body_limit) {
  replace_client_settings(ClientSettings{std::move(ca_file), stall_seconds, body_limit});
}

}  // namespace korvel::network::testing
