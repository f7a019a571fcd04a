/*
 * Appends log lines to one size-limited file. open() prepares the directory, opens the file and
 * clears it if already full; log() then filters by level, rotates if needed and writes. The
 * descriptor and the byte count change together, under the mutex once the file is shared.
 */
#include "src/log/log_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "src/log/os_error.hpp"

namespace korvel::log {

Result<std::shared_ptr<LogFile>> LogFile::open(const std::filesystem::path& directory, const std::string& name,
                                               Level max_level, std::uint64_t max_size) {
  if (int error = create_private_directories(directory.string()); error != 0) {
    return os_error(error).context("failed to create the log directory " + directory.string());
  }
  // The constructor is private, so make_shared cannot reach it.
  std::shared_ptr<LogFile> file(new LogFile(directory / (name + ".log"), max_level, max_size));
  if (auto error = file->reopen()) return error->context("failed to open the log file " + file->path_.string());
  if (file->size_ >= max_size) file->rotate();
  return file;
}

LogFile::LogFile(std::filesystem::path path, Level max_level, std::uint64_t max_size)
    : path_(std::move(path)), max_level_(max_level), max_size_(max_size) {}

LogFile::~LogFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<ChainedError> LogFile::reopen() {
  if (fd_ >= 0) ::close(fd_);
  // Reset first, so a failed open leaves a count of 0; fstat then supplies the length of a file
  // that already had content.
  size_ = 0;
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return os_error(errno);
  struct stat st {};
  if (::fstat(fd_, &st) == 0) size_ = static_cast<std::uint64_t>(st.st_size);
  return std::nullopt;
}

// Callers must hold the mutex, except open(), whose object no other thread can see yet.
void LogFile::rotate() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  ::unlink(path_.c_str());
  (void)reopen();  // a file that cannot be reopened leaves the log silent, never the caller failing
}

void LogFile::log(Level level, std::string_view target, std::string_view message) {
  // Higher numbers are less severe: with Info (3) as the limit, Debug (4) is dropped.
  if (static_cast<int>(level) > static_cast<int>(max_level_)) return;
  const std::string line = format_line(Record{level, target, message}, std::chrono::system_clock::now());
  std::lock_guard lock(mutex_);
  // With a limit of 40,000, a 40-byte line is appended at 39,960 but starts a new file at 39,990.
  // After a failed reopen the count is 0, so no further rotation is tried.
  if (size_ > 0 && size_ + line.size() > max_size_) rotate();
  if (fd_ < 0) return;
  std::size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
    if (n < 0) {
      // An interrupted write is retried; another error drops the rest of the line, and only the
      // bytes written are counted.
      if (errno == EINTR) continue;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  size_ += written;
}

}  // namespace korvel::log
