/*
 * Turns a call into a self-contained job that reads the arguments, runs the body and converts
 * failures into answers. The command's asynchronous flag decides only where the job runs. Both
 * routes end in run_command, so their error answers are the same.
 */
#include "src/bridge/invoke_handler.hpp"

#include <system_error>
#include <thread>

#include "src/bridge/arguments.hpp"
#include "src/log/log.hpp"

namespace korvel::app {

InvokeHandler::InvokeHandler(std::shared_ptr<const CommandTable> commands, CommandContext context,
                             Executor& blocking)
    : commands_(std::move(commands)), context_(std::move(context)), blocking_(blocking) {}

Json fault_answer(FrontendErrorCode code, const std::string& details) {
  Json json;
  to_json(json, FrontendError{code, details});
  return json;
}

void run_command(const CommandDefinition& command, const CommandContext& context, const CallRequest& call,
                 const Reply& reply) {
  CommandArguments arguments;
  try {
    arguments = read_arguments(command.description, call.args);
  } catch (const ArgumentError& error) {
    reply.reject(Json(error.what()));
    return;
  }
  try {
    command.body(context, std::move(arguments), reply);
  } catch (const std::exception& error) {
    log::error("app_lib", "command " + command.description.name + " failed unexpectedly");
    // If the body answered before it threw, this reject is ignored and the first answer stands.
    reply.reject(fault_answer(command.fault_code, error.what()));
  } catch (...) {
    log::error("app_lib", "command " + command.description.name + " failed unexpectedly");
    reply.reject(fault_answer(command.fault_code, "the command failed unexpectedly"));
  }
}

bool InvokeHandler::handle(CallRequest call, Reply reply) const {
  const CommandDefinition* command = commands_->find(call.command);
  if (command == nullptr) return false;
  // std::function needs a copyable job and CallRequest can only be moved, so the copies share one
  // request, whose arguments are wiped when the last copy goes.
  auto shared_call = std::make_shared<CallRequest>(std::move(call));
  // The context is copied, but the command is a bare pointer into the table, which must outlive
  // the job.
  auto job = [command, context = context_, shared_call, reply] { run_command(*command, context, *shared_call, reply); };
  if (!command->description.asynchronous) {
    blocking_.post(std::move(job));
    return true;
  }
  try {
    std::thread(std::move(job)).detach();
  } catch (const std::system_error& error) {
    // The job was already moved from, but this function's own Reply copy still keeps the call open
    // for this answer.
    reply.reject(fault_answer(command->fault_code, "failed to spawn thread: " + std::string(error.what())));
  }
  return true;
}

}  // namespace korvel::app
