/*
 * Runs a Python script as a child process and drives it over HTTP on the loopback address. The
 * constructor starts the child and waits for one line of JSON on its standard output, which gives
 * the port of each listener and the path of a CA file; url() and the control calls take their
 * ports from it. route(), requests(), release() and reset() all go through control(), one new curl
 * handle per call. The child's standard input stays open for the object's lifetime, and closing it
 * is the destructor's signal to stop. Two free helpers supply a port that refuses connections and
 * a header lookup.
 */
#include "tests/fake_orchestrator/fake_orchestrator.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <strings.h>

extern char** environ;

namespace korvel::testing {
namespace {

// Reads one byte at a time, so nothing after the newline is consumed. End of file or a read error
// also ends the line, so a child that exits silently yields an empty string.
std::string read_line(int fd) {
  std::string line;
  char c = 0;
  while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

// curl aborts the transfer when its write callback returns anything but the number of bytes it was
// given.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

}  // namespace

FakeOrchestrator::FakeOrchestrator() {
  ::setenv("no_proxy", "127.0.0.1,localhost,::1", 1);
  ::setenv("NO_PROXY", "127.0.0.1,localhost,::1", 1);
  int to_child[2];
  int from_child[2];
  if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
  // Otherwise the child would hold a write end of its own standard input and never see it end when
  // the parent closes stdin_fd_.
  posix_spawn_file_actions_addclose(&actions, to_child[1]);
  posix_spawn_file_actions_addclose(&actions, from_child[0]);
  char python[] = KORVEL_PYTHON;
  char script[] = KORVEL_FAKE_ORCHESTRATOR_SCRIPT;
  char* argv[] = {python, script, nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, python, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(to_child[0]);
  ::close(from_child[1]);
  if (rc != 0) throw std::runtime_error("cannot start the fake orchestrator");
  pid_ = pid;
  stdin_fd_ = to_child[1];
  // Blocks until the child has reported its ports.
  const std::string line = read_line(from_child[0]);
  ::close(from_child[0]);
  if (line.empty()) throw std::runtime_error("the fake orchestrator did not start");
  ports_ = nlohmann::json::parse(line);
  ca_file_ = ports_["ca_file"].get<std::string>();
}

FakeOrchestrator::~FakeOrchestrator() {
  // Must come before the wait: no signal is sent, so waitpid returns only once the child ends by
  // itself.
  if (stdin_fd_ >= 0) ::close(stdin_fd_);
  if (pid_ > 0) {
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

std::uint16_t FakeOrchestrator::port(std::string_view listener) const {
  return ports_.at(std::string(listener)).get<std::uint16_t>();
}

std::string FakeOrchestrator::url(std::string_view listener, std::string_view target) const {
  const bool tls = listener.starts_with("https");
  return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port(listener)) + std::string(target);
}

// Any method but "POST" goes out as a GET without the body. The HTTP status is not looked at; an
// answer that is not JSON makes the parse throw.
nlohmann::json FakeOrchestrator::control(std::string_view method, std::string_view path,
                                         const nlohmann::json& body) const {
  CURL* easy = curl_easy_init();
  if (easy == nullptr) throw std::runtime_error("curl_easy_init failed");
  const std::string url = "http://127.0.0.1:" + std::to_string(port("control")) + std::string(path);
  const std::string payload = body.dump();
  std::string answer;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
  if (method == "POST") {
    // curl keeps this pointer without copying, so payload has to outlive the transfer.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, payload.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(payload.size()));
  }
  const CURLcode rc = curl_easy_perform(easy);
  curl_easy_cleanup(easy);
  if (rc != CURLE_OK) throw std::runtime_error("the fake orchestrator's control port did not answer");
  return nlohmann::json::parse(answer);
}

void FakeOrchestrator::route(const nlohmann::json& answer) const { control("POST", "/routes", answer); }
nlohmann::json FakeOrchestrator::requests() const { return control("GET", "/requests", nullptr); }
void FakeOrchestrator::release(std::string_view method, std::string_view path) const {
  control("POST", "/release", {{"method", method}, {"path", path}});
}
void FakeOrchestrator::reset() const { control("POST", "/reset", nullptr); }

std::uint16_t closed_loopback_port() {
  // Bound and never listening, and never closed: connections are refused, and no other
  // process (tests beside this one open and close servers on ports the system picks) can
  // take the port while this process may still use it. One socket serves every caller.
  static const std::uint16_t port = [] {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is left at zero, so bind lets the system choose one and getsockname reads it back.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot hold a loopback port");
    }
    return ntohs(address.sin_port);
  }();
  return port;
}

// Returns the first match, ignoring case. Comparing lengths first keeps "Content" from matching
// "Content-Type".
std::optional<std::string> header_of(const nlohmann::json& request, std::string_view name) {
  for (const auto& header : request.at("headers")) {
    const std::string key = header.at(0).get<std::string>();
    if (key.size() == name.size() && ::strncasecmp(key.c_str(), std::string(name).c_str(), key.size()) == 0)
      return header.at(1).get<std::string>();
  }
  return std::nullopt;
}

}  // namespace korvel::testing
