#pragma once
// The application's own commands, in the table's order: mix and decrypt (the result-ceremony
// tasks, from src/tasks/task_commands.hpp), read_local_file_content, dump_state and zip_logs
// (src/utility_commands).
#include <memory>

#include "src/bridge/command_table.hpp"

namespace korvel::app {

std::shared_ptr<CommandTable> application_commands();

}  // namespace korvel::app
