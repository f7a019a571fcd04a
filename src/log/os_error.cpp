/*
 * Turns errno values into texts and errors, and creates directory trees open to the owner only.
 * Failures come back as errno numbers, for the caller to wrap.
 */
#include "src/log/os_error.hpp"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace korvel {

std::string os_error_text(int error_number) {
  char buffer[256];
  // GNU strerror_r returns the message, which may or may not live in the buffer.
  const char* message = strerror_r(error_number, buffer, sizeof buffer);
  return std::string(message) + " (os error " + std::to_string(error_number) + ")";
}

ChainedError os_error(int error_number) { return ChainedError(os_error_text(error_number)); }

int create_private_directories(const std::string& path) {
  if (path.empty()) return ENOENT;
  struct stat st {};
  // An existing directory is accepted with its mode unchanged.
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  const auto slash = path.find_last_of('/');
  // Parents come first: /a/b/c recurses to /a/b, then /a. A slash at position 0 stops it, since
  // the root exists.
  if (slash != std::string::npos && slash > 0) {
    if (int parent = create_private_directories(path.substr(0, slash)); parent != 0) return parent;
  }
  // EEXIST counts as success because another process may create the directory after the stat.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

}  // namespace korvel
