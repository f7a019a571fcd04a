// zip_logs: the regular files of the log directory packed into "logs.zip" in the same
// directory, one Deflate entry (level 6) per file, named after the file, with the attributes of
// a regular 0644 file made on MS-DOS and the time of packing in UTC.
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <glib.h>
#include <minizip/zip.h>
#include <zlib.h>

#include "src/log/os_error.hpp"
#include "src/utility_commands/utility_commands.hpp"

namespace korvel::app {
namespace {

constexpr uLong regular_file_0644 = 0100644u << 16;

// The path as a debug rendering shows it: in double quotes, with quotes, backslashes and
// control characters escaped.
std::string quoted(const std::string& path) {
  std::string out = "\"";
  for (unsigned char c : path) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buffer[12];
          std::snprintf(buffer, sizeof buffer, "\\u{%x}", c);
          out += buffer;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string utf8_name(const char* name) {
  gchar* valid = g_utf8_make_valid(name, -1);
  std::string out(valid);
  g_free(valid);
  return out;
}

// Reads a regular file whole without following a link or blocking on a special file; nothing
// (and no error) when the entry is not a regular file.
struct ReadOutcome {
  bool regular = false;
  int error = 0;
  std::string bytes;
};

ReadOutcome read_regular_file(int directory_fd, const char* name) {
  ReadOutcome outcome;
  struct stat st {};
  if (::fstatat(directory_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return outcome;
  const int fd = ::openat(directory_fd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    outcome.regular = true;
    outcome.error = errno;
    return outcome;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return outcome;
  }
  outcome.regular = true;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      outcome.error = errno;
      break;
    }
    outcome.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return outcome;
}

// An archive is written under a temporary name, "." and the archive's name and "." and the six
// letters or digits that mkostemp picks. Its export holds an advisory lock (flock) on it from
// before its first byte until it has been renamed or removed, so a temporary that no export
// holds is one that an export killed part-way left. No temporary is packed, whoever writes it.
bool is_temporary_archive_name(std::string_view name) {
  const std::string prefix = "." + std::string(log_archive_file_name) + ".";
  if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the temporaries that no export holds, as far as it can: one that a running export
// holds is left to it, and anything that is not a regular file is left unopened. The name is
// checked once more under the lock, so the file removed is the one found unheld.
void remove_abandoned_temporaries(const std::filesystem::path& directory) {
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return;
  std::unique_ptr<DIR, int (*)(DIR*)> closer(listing, ::closedir);
  const int directory_fd = ::dirfd(listing);
  while (const dirent* entry = ::readdir(listing)) {
    if (!is_temporary_archive_name(entry->d_name)) continue;
    struct stat named {}, held {};
    if (::fstatat(directory_fd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)) continue;
    const int fd = ::openat(directory_fd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
        ::fstatat(directory_fd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(held, named)) {
      ::unlinkat(directory_fd, entry->d_name, 0);
    }
    ::close(fd);
  }
}

// The time of packing in the archive's MS-DOS date (upper half) and time fields, taken in UTC.
uLong dos_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  const uLong time = (static_cast<uLong>(utc.tm_hour) << 11) | (static_cast<uLong>(utc.tm_min) << 5) |
                     static_cast<uLong>(utc.tm_sec / 2);
  const uLong date = (static_cast<uLong>(utc.tm_year - 80) << 9) | (static_cast<uLong>(utc.tm_mon + 1) << 5) |
                     static_cast<uLong>(utc.tm_mday);
  return (date << 16) | time;
}

bool is_ascii(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// The ZIP writer's failure: the system's error for a failed read, write or seek (taken right
// after the call, before anything else can change errno), the writer's own text otherwise.
ChainedError writer_error(int status, int error_number) {
  switch (status) {
    case ZIP_ERRNO: return os_error(error_number);
    case ZIP_PARAMERROR: return ChainedError("invalid parameter");
    case ZIP_BADZIPFILE: return ChainedError("bad zip file");
    case ZIP_INTERNALERROR: return ChainedError("internal error");
    default: return ChainedError(zError(status));
  }
}

// The writer's file functions are the standard ones, except that "opening" hands over the file
// that zip_logs created itself.
voidpf ZCALLBACK hand_over_file(voidpf opaque, const void*, int) { return opaque; }

// Creates a temporary archive and takes its lock: the descriptor, or -1 with errno set. A file
// that lost its name before the lock was taken (an export that cleared the folder meanwhile took
// it for abandoned) is given up for a fresh one. Where the file system has no such locks, the file
// goes unlocked: no export can lock it either, so none removes it.
int create_locked_temporary(std::string& temporary, const std::string& pattern) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = pattern;
    // mkostemp creates the file exclusively (O_CREAT | O_EXCL), owner-only.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    int locked;
    do locked = ::flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::lstat(temporary.c_str(), &named) == 0 && same_file(held, named)) return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// The archive is written into a file of its own, created under a fresh name beside "logs.zip",
// and renamed over that name at the end: a file that was there under the name (a link, symbolic
// or hard, to some other file) is replaced and never opened for writing. The file is locked until
// it has its final name, so no other export takes it for abandoned.
class Archive {
 public:
  static Result<std::unique_ptr<Archive>> create(const std::filesystem::path& directory) {
    const std::filesystem::path path = directory / log_archive_file_name;
    std::string temporary;
    const int lock = create_locked_temporary(
        temporary, (directory / ("." + std::string(log_archive_file_name) + ".XXXXXX")).string());
    if (lock < 0) return os_error(errno).context("Failed to create zip file");
    // The writer gets a descriptor of its own on the same open file, so the lock outlasts its close.
    const int fd = ::fchmod(lock, 0600) == 0 ? ::fcntl(lock, F_DUPFD_CLOEXEC, 0) : -1;
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
      const int error = errno;
      if (fd >= 0) ::close(fd);
      ::unlink(temporary.c_str());
      ::close(lock);
      return os_error(error).context("Failed to create zip file");
    }
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = hand_over_file;
    functions.opaque = file;
    // The writer closes the file it was handed, also when it fails here.
    zipFile writer = zipOpen2_64(temporary.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (writer == nullptr) {
      ::unlink(temporary.c_str());
      ::close(lock);
      return ChainedError("out of memory").context("Failed to create zip file");
    }
    return std::unique_ptr<Archive>(new Archive(writer, std::move(temporary), path.string(), lock));
  }

  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  // An archive dropped on a failure is finished with the entries written so far and put in place.
  ~Archive() {
    if (writer_ != nullptr) {
      const int status = zipClose(std::exchange(writer_, nullptr), nullptr);
      if (status != ZIP_OK) {
        std::fprintf(stderr, "failed to finalize the partial log archive: %s\n",
                     writer_error(status, errno).to_string().c_str());
      }
    }
    if (!temporary_.empty()) put_in_place();
  }

  const std::string& path() const { return path_; }

  // One Deflate entry, started and then written whole with its local header's sizes and checksum,
  // before the next file is read.
  std::optional<ChainedError> add(const std::string& name, const std::string& bytes) {
    zip_fileinfo info{};
    info.dosDate = dos_time_now();
    info.external_fa = regular_file_0644;
    const uLong utf8_name_flag = is_ascii(name) ? 0 : 1u << 11;
    int status = zipOpenNewFileInZip4_64(writer_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0,
                                         -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, made_by_dos, utf8_name_flag, 0);
    if (status != ZIP_OK) return writer_error(status, errno).context("Failed to add file to zip");
    if (bytes.size() >= entry_size_limit) {
      return ChainedError("file too large for an archive without large-file entries").context("Failed to write to zip");
    }
    for (std::size_t at = 0; at < bytes.size() && status == ZIP_OK; at += write_step) {
      status = zipWriteInFileInZip(writer_, bytes.data() + at, static_cast<unsigned>(std::min(write_step, bytes.size() - at)));
    }
    if (status == ZIP_OK) status = zipCloseFileInZip(writer_);
    if (status != ZIP_OK) return writer_error(status, errno).context("Failed to write to zip");
    return std::nullopt;
  }

  // An archive whose central directory could not be written is put in place all the same, like
  // the partial archive that any other failure leaves.
  std::optional<ChainedError> finish() {
    const int status = zipClose(std::exchange(writer_, nullptr), nullptr);
    const int close_error = errno;
    const int rename_error = put_in_place();
    if (status != ZIP_OK) return writer_error(status, close_error).context("Failed to finalize zip");
    if (rename_error != 0) return os_error(rename_error).context("Failed to create zip file");
    return std::nullopt;
  }

 private:
  // Version 2.0 of the format, made on MS-DOS (host 0 in the upper byte).
  static constexpr uLong made_by_dos = 20;
  // Sizes from here on need the large-file fields.
  static constexpr std::size_t entry_size_limit = 0xFFFFFFFFu;
  static constexpr std::size_t write_step = 1u << 20;

  Archive(zipFile writer, std::string temporary, std::string path, int lock)
      : writer_(writer), temporary_(std::move(temporary)), path_(std::move(path)), lock_(lock) {}

  // Renames the written file over "logs.zip"; a file that cannot take the name is removed. Then
  // the lock goes. The system's error, or 0.
  int put_in_place() {
    const int error = ::rename(temporary_.c_str(), path_.c_str()) == 0 ? 0 : errno;
    if (error != 0) ::unlink(temporary_.c_str());
    temporary_.clear();
    ::close(std::exchange(lock_, -1));
    return error;
  }

  zipFile writer_;
  std::string temporary_;
  std::string path_;
  int lock_;
};

}  // namespace

Result<std::string> zip_logs(const PathResolver& paths) {
  auto directory = paths.app_log_dir();
  if (!directory.ok()) return directory.error().context("Failed to get app log directory");
  struct stat st {};
  if (::stat(directory->c_str(), &st) != 0) return ChainedError("Logs directory does not exist");

  remove_abandoned_temporaries(*directory);
  auto archive = Archive::create(*directory);
  if (!archive.ok()) return archive.error();

  DIR* listing = ::opendir(directory->c_str());
  if (listing == nullptr) return os_error(errno).context("Failed to read logs directory");
  std::unique_ptr<DIR, int (*)(DIR*)> closer(listing, ::closedir);
  const int directory_fd = ::dirfd(listing);
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) {
      if (errno != 0) return os_error(errno).context("Failed to read entry");
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (name == log_archive_file_name || is_temporary_archive_name(name)) continue;
    ReadOutcome file = read_regular_file(directory_fd, entry->d_name);
    if (!file.regular) continue;  // directories, links and special files stay out
    const std::string full_path = (*directory / name).string();
    if (file.error != 0) return os_error(file.error).context("Failed to read file " + quoted(full_path));
    if (auto error = (*archive)->add(utf8_name(entry->d_name), file.bytes)) return *error;
  }
  if (auto error = (*archive)->finish()) return *error;
  return (*archive)->path();
}

}  // namespace korvel::app
