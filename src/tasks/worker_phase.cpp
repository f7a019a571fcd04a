/*
 * Supplies the default ThreadStarter, a plain std::thread that takes over the body.
 */
#include "src/tasks/worker_phase.hpp"

namespace korvel::tasks {

std::thread start_os_thread(std::function<void()> body) { return std::thread(std::move(body)); }

}  // namespace korvel::tasks
