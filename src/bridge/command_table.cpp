/*
 * Holds the command definitions in a vector searched front to back, and the argument values of one
 * call in two maps, one per type, keyed by name.
 */
#include "src/bridge/command_table.hpp"

#include "crypto/support/error.hpp"
#include "crypto/support/secret.hpp"

namespace korvel::app {

CommandArguments::~CommandArguments() {
  for (auto& [name, value] : texts_) crypto::secure_wipe(value.data(), value.size());
}

const std::string& CommandArguments::text(std::string_view name) const {
  auto it = texts_.find(name);
  require(it != texts_.end(), "command reads a text argument it does not declare");
  return it->second;
}

std::uint64_t CommandArguments::unsigned_64(std::string_view name) const {
  auto it = numbers_.find(name);
  require(it != numbers_.end(), "command reads a number argument it does not declare");
  return it->second;
}

void CommandArguments::set_text(std::string name, std::string value) { texts_[std::move(name)] = std::move(value); }

void CommandArguments::set_unsigned_64(std::string name, std::uint64_t value) { numbers_[std::move(name)] = value; }

void CommandTable::add(CommandDefinition command) {
  // The search stops at the first match, so a second command of the same name could never be
  // reached.
  require(find(command.description.name) == nullptr, "a command of this name is already in the table");
  // Calling an empty std::function throws, so a missing body is refused here and not at the first
  // call.
  require(static_cast<bool>(command.body), "a command needs a body");
  commands_.push_back(std::move(command));
}

// The pointer leads into the vector, which a later add may reallocate: finish adding before
// keeping a result.
const CommandDefinition* CommandTable::find(std::string_view name) const {
  for (const auto& command : commands_) {
    if (command.description.name == name) return &command;
  }
  return nullptr;
}

}  // namespace korvel::app
