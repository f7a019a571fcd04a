/*
 * Builds a new command table on each call, adding the task commands first and the utility commands
 * after them.
 */
#include "src/app/application_commands.hpp"

#include "src/utility_commands/utility_commands.hpp"

#include "src/tasks/task_commands.hpp"

namespace korvel::app {

std::shared_ptr<CommandTable> application_commands() {
  auto table = std::make_shared<CommandTable>();
  korvel::tasks::add_task_commands(*table);
  add_utility_commands(*table);
  return table;
}

}  // namespace korvel::app
