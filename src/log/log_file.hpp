#pragma once
// The application's log file: one file in the log directory, appended to line by line and
// started afresh once it is full, so only the current file ever exists.
//
// A file holding max_size bytes or more at opening is deleted and started anew. Before a line
// is written, if the file is not empty and the line would take it past max_size, the file is
// deleted and a new one started; so a file may reach exactly max_size bytes, and a single line
// longer than max_size still goes whole into an empty file. The directory is created 0700,
// the file 0600.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "src/log/log.hpp"
#include "crypto/support/result.hpp"

namespace korvel::log {

inline constexpr std::uint64_t default_max_file_size = 40'000;

class LogFile final : public Logger {
 public:
  // Creates the directory with its missing parents and opens "<name>.log" in it.
  static Result<std::shared_ptr<LogFile>> open(const std::filesystem::path& directory, const std::string& name,
                                               Level max_level, std::uint64_t max_size = default_max_file_size);
  ~LogFile() override;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  void log(Level level, std::string_view target, std::string_view message) override;
  const std::filesystem::path& path() const { return path_; }

 private:
  LogFile(std::filesystem::path path, Level max_level, std::uint64_t max_size);
  std::optional<ChainedError> reopen();
  void rotate();

  std::filesystem::path path_;
  Level max_level_;
  std::uint64_t max_size_;
  std::mutex mutex_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace korvel::log
