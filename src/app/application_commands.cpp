#include "lib/application_commands.hpp"

#include "lib/utility_commands.hpp"

#if KORVEL_HAVE_TASKS
#include "tasks/task_commands.hpp"
#endif

namespace korvel::app {

std::shared_ptr<CommandTable> application_commands() {
  auto table = std::make_shared<CommandTable>();
#if KORVEL_HAVE_TASKS
  korvel::tasks::add_task_commands(*table);
#endif
  add_utility_commands(*table);
  return table;
}

}  // namespace korvel::app
