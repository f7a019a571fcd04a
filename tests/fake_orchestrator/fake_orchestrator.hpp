#pragma once
// Starts tests/fake_orchestrator/fake_orchestrator.py for one test process and talks to its
// control port. See the script for the answers a route can be given.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace korvel::testing {

class FakeOrchestrator {
 public:
  // Starts the server and waits for its ports; loopback traffic is kept away from any proxy.
  FakeOrchestrator();
  ~FakeOrchestrator();
  FakeOrchestrator(const FakeOrchestrator&) = delete;
  FakeOrchestrator& operator=(const FakeOrchestrator&) = delete;

  // "http", "http_alt", "https" or "https_untrusted".
  std::uint16_t port(std::string_view listener) const;
  // The listener's scheme, "127.0.0.1", its port, then `target` ("/board?x=1").
  std::string url(std::string_view listener, std::string_view target) const;
  // The certificate of the CA that issued the "https" listener's certificate.
  const std::string& ca_file() const { return ca_file_; }

  // Sets the answer of the route {"method", "path", ...}.
  void route(const nlohmann::json& answer) const;
  // Every request received so far, oldest first.
  nlohmann::json requests() const;
  void release(std::string_view method, std::string_view path) const;
  void reset() const;

 private:
  nlohmann::json control(std::string_view method, std::string_view path, const nlohmann::json& body) const;

  int pid_ = -1;
  int stdin_fd_ = -1;
  nlohmann::json ports_;
  std::string ca_file_;
};

// A loopback port that refuses connections: held bound, not listening, for the rest of the
// process, so that no other process can take it meanwhile.
std::uint16_t closed_loopback_port();

// The value of the first header `name` (any case) of a recorded request.
std::optional<std::string> header_of(const nlohmann::json& request, std::string_view name);

}  // namespace korvel::testing
