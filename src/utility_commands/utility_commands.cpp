/*
 * Implements commands of the front end and registers them in the command table. A handler takes
 * its arguments by name, calls a function that returns a Result, and passes that to answer, which
 * settles the reply as resolved or rejected. Functions that give plain text go through as_json
 * first. Errors gain a context line on the way up, so the final message names the step that
 * failed.
 */
#include "src/utility_commands/utility_commands.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "src/log/os_error.hpp"

#include "src/trustee_key_file/key_file.hpp"

namespace korvel::app {
namespace {

// Creates or truncates the file and writes the bytes whole. The dump describes the trustee's
// session, so it is readable by the owner alone, also when an older file was not.
std::optional<ChainedError> write_whole_file(const std::filesystem::path& path, const std::string& bytes) {
  // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link, so the dump is
  // not written through one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return os_error(errno);
  // The mode given to open counts only for a file it creates; this call narrows an existing one as
  // well.
  if (::fchmod(fd, 0600) != 0) {
    // Saved first, since close may overwrite errno.
    const int error = errno;
    ::close(fd);
    return os_error(error);
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return os_error(error);
    }
    written += static_cast<std::size_t>(n);
  }
  // A failed close can be the first sign of a failed write, so it counts as an error.
  if (::close(fd) != 0) return os_error(errno);
  return std::nullopt;
}

// Settles the reply exactly once. The result is taken by value so that its JSON can be moved out;
// an error is flattened into the details text of a general_error.
void answer(const Reply& reply, Result<Json> result) {
  if (result.ok()) {
    reply.resolve(std::move(result.value()));
  } else {
    Json error;
    to_json(error, FrontendError{FrontendErrorCode::general_error, result.error().to_string()});
    reply.reject(std::move(error));
  }
}

Result<Json> as_json(Result<std::string> result) {
  if (!result.ok()) return result.error();
  // Wraps the text as a JSON string; it is not parsed as JSON.
  return Json(std::move(result.value()));
}

}  // namespace

// Each dump replaces the previous one, because the file name is fixed and the file is truncated.
// The folder is created first, as opening a file does not create its parents.
Result<std::string> dump_state(const PathResolver& paths, const std::string& state_data) {
  auto directory = paths.app_log_dir();
  if (!directory.ok()) return directory.error().context("Failed to get app log directory");
  // Returns 0 on success and otherwise the error number itself, so errno is not consulted.
  if (int error = create_private_directories(directory->string()); error != 0) {
    return os_error(error).context("Failed to create log directory");
  }
  const auto file = *directory / state_dump_file_name;
  if (auto error = write_whole_file(file, state_data)) return error->context("Failed to write state dump");
  return "State dumped to: " + file.string();
}

// Loads the record and builds the JSON anew from it, so the answer has the writer's member order
// and nulls for absent members, whatever the layout of the file.
Result<Json> read_local_file_content(const std::string& file_path) {
  auto record = trustee_key_file::load_key_file(file_path);
  if (!record.ok()) return record.error().context("Failed to read local file content");
  return Json(trustee_key_file::to_json(record.value()));
}

// The names listed in a description are the ones its handler asks for, so renaming an argument
// means changing both places.
void add_utility_commands(CommandTable& table) {
  table.add(CommandDefinition{
      CommandDescription{"read_local_file_content", false, {{"file_path", ArgumentType::text}}},
      [](const CommandContext&, CommandArguments args, Reply reply) {
        answer(reply, read_local_file_content(args.text("file_path")));
      }});
  table.add(CommandDefinition{
      CommandDescription{"dump_state",
                         false,
                         {{"app_handle", ArgumentType::app_handle}, {"state_data", ArgumentType::text}}},
      [](const CommandContext& context, CommandArguments args, Reply reply) {
        // The paths come from the application context, not from the caller; app_handle is listed
        // as an argument but not read here.
        answer(reply, as_json(dump_state(*context.app.paths, args.text("state_data"))));
      }});
  table.add(CommandDefinition{
      CommandDescription{"zip_logs", false, {{"app_handle", ArgumentType::app_handle}}},
      [](const CommandContext& context, CommandArguments, Reply reply) {
        answer(reply, as_json(zip_logs(*context.app.paths)));
      }});
}

}  // namespace korvel::app
