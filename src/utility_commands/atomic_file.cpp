/*
 * Replaces or copies files by filling a temporary file and renaming it over the target. Both
 * public functions hand replace_with a callback that writes the bytes to the descriptor it is
 * given and, on failure, returns false with the error number set. replace_with does the rest in a
 * fixed order: resolve links, choose the mode, fill, flush, close, rename, flush the folder. Up to
 * the rename a failure leaves the target as it was.
 */
#include "src/utility_commands/atomic_file.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "src/log/os_error.hpp"

namespace korvel::app {
namespace {

// Owns one file descriptor and closes it on each way out of a scope; -1 means it holds none.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// A write may take fewer bytes than asked, so the loop goes on from where it stopped, and an
// interrupted call is repeated. On false, errno is still that of the failed write, and the callers
// read it at once.
bool write_all(int fd, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// The file a write lands in: the target itself, or what a symbolic link there points to.
std::optional<std::filesystem::path> resolve_target(const std::filesystem::path& target, int& error) {
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it. A link that points to nothing
  // makes realpath fail, so it is an error even when creating is allowed.
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(target.c_str(), resolved) == nullptr) {
      error = errno;
      return std::nullopt;
    }
    return std::filesystem::path(resolved);
  }
  return target;
}

// Writes through `fill` into a temporary file beside `target` and renames it over the target.
// The new file gets `forced_mode` when one is given, else the replaced file's mode, else 0600.
std::optional<ChainedError> replace_with(const std::filesystem::path& requested, bool create,
                                         std::optional<mode_t> forced_mode, const std::function<bool(int, int&)>& fill) {
  int error = 0;
  auto target = resolve_target(requested, error);
  if (!target) return os_error(error);
  mode_t mode = forced_mode.value_or(0600);
  struct stat st {};
  if (::stat(target->c_str(), &st) == 0) {
    // Renaming over a device or pipe would put a regular file in its place, so only regular files
    // are replaced.
    if (!S_ISREG(st.st_mode)) return os_error(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    if (!forced_mode) mode = st.st_mode & 07777;
  } else if (errno != ENOENT || !create) {
    return os_error(errno);
  }
  const std::filesystem::path folder = target->parent_path().empty() ? "." : target->parent_path();
  // In the resolved target's own folder, because rename does not work across file systems. For the
  // bare name "a.json" the template is "./.a.json.XXXXXX", whose last six characters mkostemp
  // fills in.
  std::string temporary = (folder / ("." + target->filename().string() + ".XXXXXX")).string();
  Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.get() < 0) return os_error(errno);
  // Takes the error number by value, so the close and unlink here cannot change what is reported.
  auto fail = [&](int code) {
    file.reset();
    ::unlink(temporary.c_str());
    return os_error(code);
  };
  // mkostemp creates the file as 0600; fchmod sets the chosen mode exactly, without the umask.
  if (::fchmod(file.get(), mode) != 0) return fail(errno);
  if (!fill(file.get(), error)) return fail(error);
  // The contents must reach the disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  if (::fsync(file.get()) != 0) return fail(errno);
  // Released first so that the destructor does not close the same number again; close can itself
  // report a late write error.
  if (::close(file.release()) != 0) return fail(errno);
  if (::rename(temporary.c_str(), target->c_str()) != 0) return fail(errno);
  Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The rename has already happened here, so an error means that the new contents are in place but
  // may not outlast a crash.
  if (directory.get() < 0 || ::fsync(directory.get()) != 0) return os_error(errno);
  return std::nullopt;
}

}  // namespace

std::optional<ChainedError> replace_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                                    bool create) {
  return replace_with(target, create, std::nullopt, [&](int fd, int& error) {
    if (write_all(fd, bytes)) return true;
    error = errno;
    return false;
  });
}

std::optional<ChainedError> copy_file_atomically(const std::filesystem::path& source,
                                                 const std::filesystem::path& target) {
  // O_NONBLOCK keeps the open from waiting on a pipe without a writer; the type check below then
  // rejects it.
  Descriptor input(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (input.get() < 0) return os_error(errno);
  struct stat st {};
  if (::fstat(input.get(), &st) != 0) return os_error(errno);
  if (!S_ISREG(st.st_mode)) return os_error(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  // A copy takes the source's mode, also over an existing target.
  return replace_with(target, true, static_cast<mode_t>(st.st_mode & 07777), [&](int fd, int& error) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(input.get(), buffer, sizeof buffer);
      if (n == 0) return true;
      if (n < 0) {
        if (errno == EINTR) continue;
        error = errno;
        return false;
      }
      if (!write_all(fd, std::string_view(buffer, static_cast<std::size_t>(n)))) {
        error = errno;
        return false;
      }
    }
  });
}

}  // namespace korvel::app
