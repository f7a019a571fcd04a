#pragma once
// The application's own commands, in the table's order: mix and decrypt (the result-ceremony
// tasks, when src/tasks provides them), read_local_file_content, dump_state and zip_logs.
//
// The task module plugs in by defining, in "tasks/task_commands.hpp",
//   void korvel::tasks::add_task_commands(korvel::app::CommandTable& table);
// which adds its commands with asynchronous descriptions; the build links it when the target
// korvel_tasks exists.
#include <memory>

#include "src/bridge/command_table.hpp"

namespace korvel::app {

std::shared_ptr<CommandTable> application_commands();

}  // namespace korvel::app
