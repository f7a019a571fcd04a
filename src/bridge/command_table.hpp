#pragma once
// The application's own commands: their descriptions (name, arguments, asynchronous or not),
// and the body that runs each one.
//
// The argument names are the commands' own snake_case names; the bridge reads each one from
// the call under its camelCase form ("board_url" under "boardUrl"). Two kinds are not read
// from the JSON: the application handle and the shared state, which the bridge supplies.
//
// A module adds its commands with CommandTable::add; the application's list is assembled once
// at start-up (application_commands.hpp) and never changes afterwards.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/errors/frontend_error.hpp"
#include "src/bridge/app_handle.hpp"
#include "src/bridge/app_state.hpp"
#include "src/bridge/call.hpp"

namespace korvel::app {

enum class ArgumentType { app_handle, state, text, unsigned_64 };

struct ArgumentDescription {
  std::string name;
  ArgumentType type;
};

struct CommandDescription {
  std::string name;
  bool asynchronous = false;
  std::vector<ArgumentDescription> arguments;
};

// The argument values of one call, read in the order of the description. Texts are wiped when
// the arguments are dropped: keys arrive as arguments.
class CommandArguments {
 public:
  CommandArguments() = default;
  CommandArguments(CommandArguments&&) noexcept = default;
  CommandArguments& operator=(CommandArguments&&) noexcept = default;
  ~CommandArguments();

  // The named argument; an InternalFault if the description declares no such argument.
  const std::string& text(std::string_view name) const;
  std::uint64_t unsigned_64(std::string_view name) const;

  void set_text(std::string name, std::string value);
  void set_unsigned_64(std::string name, std::uint64_t value);

 private:
  std::map<std::string, std::string, std::less<>> texts_;
  std::map<std::string, std::uint64_t, std::less<>> numbers_;
};

// What the bridge hands to every command besides its arguments.
struct CommandContext {
  AppHandle app;
  AppState state;
};

// Runs one call. A synchronous body answers before it returns; an asynchronous body runs on a
// thread of its own and answers whenever it is done. An exception escaping the body answers the
// call with a FrontendError of fault_code (when the body has not answered yet).
using CommandBody = std::function<void(const CommandContext&, CommandArguments, Reply)>;

struct CommandDefinition {
  CommandDescription description;
  CommandBody body;
  FrontendErrorCode fault_code = FrontendErrorCode::general_error;
};

class CommandTable {
 public:
  // A second command of the same name is an InternalFault.
  void add(CommandDefinition command);

  // Exact, byte-for-byte lookup.
  const CommandDefinition* find(std::string_view name) const;
  // The commands in the order in which they were added.
  const std::vector<CommandDefinition>& commands() const { return commands_; }

 private:
  std::vector<CommandDefinition> commands_;
};

}  // namespace korvel::app
