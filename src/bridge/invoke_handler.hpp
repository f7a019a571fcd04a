#pragma once
// The invoke handler: the one entry for the application's own commands. It finds the command
// by its exact name, reads its arguments and runs it: a synchronous command as one job of the
// blocking executor, an asynchronous one on a thread of its own. Every call that it handles is
// answered exactly once, also when the arguments are wrong, a thread cannot be started or an
// exception escapes the command.
#include <memory>

#include "src/bridge/call.hpp"
#include "src/bridge/command_table.hpp"
#include "src/bridge/executor.hpp"

namespace korvel::app {

class InvokeHandler {
 public:
  InvokeHandler(std::shared_ptr<const CommandTable> commands, CommandContext context, Executor& blocking);

  // False when the name is none of the table's commands; the call is then left unanswered for
  // the caller to refuse.
  bool handle(CallRequest call, Reply reply) const;

  const CommandTable& commands() const { return *commands_; }

 private:
  std::shared_ptr<const CommandTable> commands_;
  CommandContext context_;
  Executor& blocking_;
};

// The answer of a command whose body let an exception escape: a FrontendError of the
// command's fault code, as JSON.
Json fault_answer(FrontendErrorCode code, const std::string& details);

// Reads the arguments and runs the body, answering every failure. Exposed for the shell's
// headless runner and the tests.
void run_command(const CommandDefinition& command, const CommandContext& context, const CallRequest& call,
                 const Reply& reply);

}  // namespace korvel::app
