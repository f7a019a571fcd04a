#pragma once
// Helpers of the core's tests: temporary folders, recorded answers and channel messages.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "src/bridge/bridge_channel.hpp"
#include "src/bridge/call.hpp"

namespace korvel::app::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvel-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline unsigned mode_of(const std::filesystem::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

struct Answer {
  bool ok = false;
  Json value;
};

// Collects the answers of calls, from any thread.
class Answers : public ReplyTarget {
 public:
  void deliver(bool ok, Json value) override {
    std::lock_guard lock(mutex_);
    answers_.push_back(Answer{ok, std::move(value)});
    arrived_.notify_all();
  }
  // Waits up to ten seconds for the n-th answer.
  bool wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return answers_.size() >= count; });
  }
  std::vector<Answer> all() {
    std::lock_guard lock(mutex_);
    return answers_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Answer> answers_;
};

// Answers one call into a fresh recorder. Hand `take()` to the call: a copy kept here would
// keep an unanswered call open.
struct Recorded {
  std::shared_ptr<Answers> answers = std::make_shared<Answers>();
  std::optional<Reply> reply_{Reply(answers)};
  Reply take() {
    Reply out = std::move(*reply_);
    reply_.reset();
    return out;
  }
  Answer first() {
    answers->wait_for(1);
    auto all = answers->all();
    return all.empty() ? Answer{false, Json("no answer")} : all.front();
  }
};

class RecordingChannel : public BridgeChannel {
 public:
  void post(Json message) override {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
  }
  std::vector<Json> messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }

 private:
  std::mutex mutex_;
  std::vector<Json> messages_;
};

// Runs a command and returns what it printed on standard output.
inline std::string run_and_capture(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// Sets an environment variable for the scope of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1); else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_.c_str(), old_->c_str(), 1); else ::unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace korvel::app::testing
