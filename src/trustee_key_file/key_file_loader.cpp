// load_key_file: the file's bytes, then the record reader.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <system_error>

#include "src/trustee_key_file/key_file.hpp"

namespace korvel::trustee_key_file {
namespace {

// The operating system's message, as in "No such file or directory (os error 2)".
ChainedError os_error(int code) {
  return ChainedError(std::system_category().message(code) + " (os error " + std::to_string(code) + ")");
}

ChainedError too_large() { return ChainedError("the file is larger than 16 MiB"); }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// A FIFO or a device could block the caller or never end, so only a regular file of bounded
// size is read; opening without blocking keeps even the open from waiting on a FIFO.
Result<std::string> read_regular_file(const std::filesystem::path& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return os_error(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return os_error(errno);
  if (S_ISDIR(info.st_mode)) return os_error(EISDIR);
  if (!S_ISREG(info.st_mode)) return ChainedError("not a regular file");
  if (static_cast<std::uintmax_t>(info.st_size) > max_key_file_size) return too_large();

  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::array<char, 65536> chunk{};
  while (true) {
    const ssize_t count = ::read(file.get(), chunk.data(), chunk.size());
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    // The file may have grown since it was measured.
    if (bytes.size() + static_cast<std::size_t>(count) > max_key_file_size) return too_large();
    bytes.append(chunk.data(), static_cast<std::size_t>(count));
  }
  return bytes;
}

}  // namespace

Result<UserPrivateData> load_key_file(const std::filesystem::path& path) {
  Result<std::string> bytes = read_regular_file(path);
  if (!bytes) return bytes.error();
  return read_user_private_data(*bytes);
}

}  // namespace korvel::trustee_key_file
