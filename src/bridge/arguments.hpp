#pragma once
// Reading a call's arguments. A failure is the bridge's own argument error: its text names
// the key, the command and the reason, never the value that was sent.
#include <stdexcept>
#include <string>
#include <string_view>

#include "src/bridge/call.hpp"
#include "src/bridge/command_table.hpp"

namespace korvel::app {

class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Arguments nested deeper than this (the arguments object being the first level) are refused
// before anything walks them: a page must not be able to exhaust the stack of the thread
// that reads its calls.
inline constexpr std::size_t deepest_argument_nesting = 128;

// An ArgumentError naming the command when `args` nests deeper than the limit. Walks with its
// own bounded stack.
void check_nesting(const Json& args, std::string_view command);

// "board_url" -> "boardUrl".
std::string camel_case(std::string_view snake_case);

// The JSON-read arguments of the description, in its order, stopping at the first failure.
// Null arguments count as an empty object (a command without arguments may be called so).
CommandArguments read_arguments(const CommandDescription& description, const Json& args);

// Single reads, used by the plug-in commands too. `command` names the command in the error.
std::string read_text(const Json& args, std::string_view key, std::string_view command);
std::uint64_t read_unsigned_64(const Json& args, std::string_view key, std::string_view command);
std::int64_t read_integer(const Json& args, std::string_view key, std::string_view command,
                          std::int64_t minimum, std::int64_t maximum);
// A missing key or null gives the fallback.
std::optional<std::string> read_optional_text(const Json& args, std::string_view key, std::string_view command);
// The member as it stands (object, array ...); a missing key is an error.
const Json& read_value(const Json& args, std::string_view key, std::string_view command);

}  // namespace korvel::app
