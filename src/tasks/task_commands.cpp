/*
 * Registers the task commands by adding the definitions that mix_command and decrypt_command
 * build.
 */
#include "src/tasks/task_commands.hpp"

#include "src/tasks/decrypt_command.hpp"
#include "src/tasks/mix_command.hpp"

namespace korvel::tasks {

void add_task_commands(app::CommandTable& table) {
  table.add(mix_command());
  table.add(decrypt_command());
}

}  // namespace korvel::tasks
