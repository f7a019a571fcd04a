// zip_logs: the regular files of the log directory packed into "logs.zip" in the same
// directory, one Deflate entry (level 6) per file, named after the file, with the attributes of
// a regular 0644 file made on MS-DOS and the time of packing in UTC.
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <glib.h>
#include <zip.h>

#include "src/log/os_error.hpp"
#include "src/utility_commands/utility_commands.hpp"

namespace korvel::app {
namespace {

constexpr std::uint32_t regular_file_0644 = 0100644u << 16;
constexpr std::uint64_t largest_entry = 0xFFFFFFFFu;  // no large-file (ZIP64) entries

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

ChainedError zip_error(zip_t* archive) { return ChainedError(zip_strerror(archive)); }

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

// The time of packing in the archive's MS-DOS date and time fields, taken in UTC.
void dos_time_now(zip_uint16_t& time, zip_uint16_t& date) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  time = static_cast<zip_uint16_t>((utc.tm_hour << 11) | (utc.tm_min << 5) | (utc.tm_sec / 2));
  date = static_cast<zip_uint16_t>(((utc.tm_year - 80) << 9) | ((utc.tm_mon + 1) << 5) | utc.tm_mday);
}

class Archive {
 public:
  explicit Archive(zip_t* archive) : archive_(archive) {}
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  // An archive dropped on a failure is finished with the entries written so far.
  ~Archive() {
    if (archive_ != nullptr && zip_close(archive_) != 0) {
      std::fprintf(stderr, "failed to finalize the partial log archive: %s\n", zip_strerror(archive_));
      zip_discard(archive_);
    }
  }

  std::optional<ChainedError> add(const std::string& name, std::string bytes) {
    if (bytes.size() > largest_entry) {
      return ChainedError("file too large for an archive without large-file entries").context("Failed to write to zip");
    }
    void* data = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (data == nullptr) return ChainedError("out of memory").context("Failed to write to zip");
    std::memcpy(data, bytes.data(), bytes.size());
    zip_source_t* source = zip_source_buffer(archive_, data, bytes.size(), 1);
    if (source == nullptr) {
      std::free(data);
      return zip_error(archive_).context("Failed to write to zip");
    }
    const zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      return zip_error(archive_).context("Failed to add file to zip");
    }
    zip_uint16_t time = 0, date = 0;
    dos_time_now(time, date);
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive_, at, ZIP_CM_DEFLATE, 6) != 0 ||
        zip_file_set_external_attributes(archive_, at, 0, ZIP_OPSYS_DOS, regular_file_0644) != 0 ||
        zip_file_set_dostime(archive_, at, time, date, 0) != 0) {
      return zip_error(archive_).context("Failed to add file to zip");
    }
    ++entries_;
    return std::nullopt;
  }

  std::optional<ChainedError> finish() {
    zip_t* archive = archive_;
    archive_ = nullptr;
    if (zip_close(archive) != 0) {
      ChainedError error = zip_error(archive).context("Failed to finalize zip");
      zip_discard(archive);
      return error;
    }
    return std::nullopt;
  }

  std::size_t entries() const { return entries_; }

 private:
  zip_t* archive_;
  std::size_t entries_ = 0;
};

// An archive without entries is its end record alone; the ZIP library removes such a file
// instead of writing it, and the front end would then be handed a path to nothing.
std::optional<ChainedError> write_empty_archive(const std::string& path) {
  static constexpr unsigned char end_record[22] = {'P', 'K', 5, 6};
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return os_error(errno).context("Failed to finalize zip");
  const bool written = ::write(fd, end_record, sizeof end_record) == static_cast<ssize_t>(sizeof end_record);
  const int error = errno;
  ::close(fd);
  if (!written) return os_error(error).context("Failed to finalize zip");
  return std::nullopt;
}

}  // namespace

Result<std::string> zip_logs(const PathResolver& paths) {
  auto directory = paths.app_log_dir();
  if (!directory.ok()) return directory.error().context("Failed to get app log directory");
  struct stat st {};
  if (::stat(directory->c_str(), &st) != 0) return ChainedError("Logs directory does not exist");

  const std::string archive_path = (*directory / log_archive_file_name).string();
  // Created here, owner-only: the archive library keeps the mode of the file it replaces.
  const int created = ::open(archive_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (created < 0) return os_error(errno).context("Failed to create zip file");
  const bool private_mode = ::fchmod(created, 0600) == 0;
  const int chmod_error = errno;
  ::close(created);
  if (!private_mode) return os_error(chmod_error).context("Failed to create zip file");
  int zip_status = 0;
  zip_t* handle = zip_open(archive_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zip_status);
  if (handle == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, zip_status);
    ChainedError chained = ChainedError(zip_error_strerror(&error)).context("Failed to create zip file");
    zip_error_fini(&error);
    return chained;
  }
  auto archive = std::make_unique<Archive>(handle);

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
    if (name == log_archive_file_name) continue;
    ReadOutcome file = read_regular_file(directory_fd, entry->d_name);
    if (!file.regular) continue;  // directories, links and special files stay out
    const std::string full_path = (*directory / name).string();
    if (file.error != 0) return os_error(file.error).context("Failed to read file " + quoted(full_path));
    if (auto error = archive->add(utf8_name(entry->d_name), std::move(file.bytes))) return *error;
  }
  const std::size_t entries = archive->entries();
  if (auto error = archive->finish()) return *error;
  if (entries == 0) {
    if (auto error = write_empty_archive(archive_path)) return *error;
  }
  return archive_path;
}

}  // namespace korvel::app
