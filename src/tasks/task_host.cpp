/*
 * Gives a task command an event sink and a logger even when the application handle lacks them.
 */
#include "src/tasks/task_host.hpp"

#include "src/log/log.hpp"

namespace korvel::tasks {
namespace {

// Reports success for each event, so a missing channel never looks like a failed emit.
class DroppingSink final : public EventSink {
 public:
  std::optional<ChainedError> emit(std::string_view, const nlohmann::ordered_json&) override { return std::nullopt; }
};

}  // namespace

TaskHost::TaskHost(const app::AppHandle& app)
    : events_(app.events ? app.events : std::make_shared<DroppingSink>()),
      logger_(app.logger ? app.logger : log::process_logger()) {}

}  // namespace korvel::tasks
