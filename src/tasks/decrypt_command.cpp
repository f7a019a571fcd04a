/*
 * Takes the decrypt command from its arguments to one reply. run_decrypt_command builds the host
 * and gives run_decrypt to answer_steps, which turns the returned value or an escaped exception
 * into the answer. run_decrypt fetches the board, has a worker compute through run_decrypt_task
 * and submits the output, moving `step` on before each stage so that an exception is reported
 * under the code of the stage it left.
 */
#include "src/tasks/decrypt_command.hpp"

#include "src/network/board_client.hpp"
#include "src/progress/progress_payload.hpp"
#include "src/tasks/command_steps.hpp"

namespace korvel::tasks {
namespace {

// The compute code is also the one run_decrypt returns for a failed task, so a thrown and a
// returned failure look alike to the front end.
constexpr StepCodes decrypt_codes{"decrypt", FrontendErrorCode::decrypt_decrypting_failed,
                                  FrontendErrorCode::submit_decrypt_request_failed};

std::optional<FrontendError> run_decrypt(const app::CommandContext& context, const app::CommandArguments& args,
                                         const TaskHost& host, Step& step) {
  // Refers into `args` and is used again for the submission, so `args` has to outlive all the
  // steps.
  const std::string& token = args.text("token");
  const std::uint64_t id = args.unsigned_64("id");

  auto board = network::fetch_board(args.text("board_url"), token, host.logger());
  if (!board) return frontend_error_from_fetch(board.error());

  step = Step::compute;
  auto output = run_decrypt_task(args.text("curve_name"), std::move(board).value(),
                                 SecretText(args.text("decryption_key")), id, context.state, host);
  if (!output) return FrontendError{FrontendErrorCode::decrypt_decrypting_failed, output.error().to_string()};

  step = Step::submit;
  auto phase = announce_phase(host.events(), id, progress::decrypting, progress::delivering_cryptograms);
  // The output's texts are moved into the submission; `output` must not be read after this.
  const auto failed = network::submit_decryption_result(
      args.text("orchestrator_authority"), token,
      network::DecryptionSubmission{id, std::move(output->decryptions), std::move(output->proof)});
  if (failed) return frontend_error_from_submit(*failed, Submission::decryption);

  // Has to come before the announcement: the result is already accepted, so nothing that escapes
  // from here on may be answered as a failed submission.
  step = Step::finish;
  announce_completion(phase);
  return std::nullopt;
}

void run_decrypt_command(const app::CommandContext& context, app::CommandArguments args, app::Reply reply) {
  const TaskHost host(context.app);
  // Capturing by reference is fine because answer_steps runs the steps before it returns, while
  // `args` and `host` are still alive.
  answer_steps(reply, host.logger(), decrypt_codes,
               [&](Step& step) { return run_decrypt(context, args, host, step); });
}

}  // namespace

Expected<DecryptOutput, TaskError> run_decrypt_task(std::string curve_name, std::string board_text,
                                                    SecretText decryption_key, std::uint64_t id,
                                                    const app::AppState& state, const TaskHost& host,
                                                    ThreadStarter start_thread) {
  const WorkerPhase phase{host.events(), host.logger(), id, progress::decrypting, state, std::move(start_thread)};
  // The closure is mutable because the board is moved out of it, so it can run once only.
  // key.view() points into the closure's own SecretText, which lives until the routine has
  // returned.
  return run_worker_phase<DecryptOutput>(
      phase, [curve = std::move(curve_name), board = std::move(board_text),
              key = std::move(decryption_key)](ProgressHandle progress) mutable {
        return decrypt_task(curve, std::move(board), key.view(), progress);
      });
}

app::CommandDefinition decrypt_command() {
  using app::ArgumentType;
  // run_decrypt looks its arguments up by these names, so a name has to change in both places. The
  // handle and the state reach it through the context instead.
  return app::CommandDefinition{
      app::CommandDescription{"decrypt",
                              true,
                              {{"app_handle", ArgumentType::app_handle},
                               {"state", ArgumentType::state},
                               {"board_url", ArgumentType::text},
                               {"decryption_key", ArgumentType::text},
                               {"id", ArgumentType::unsigned_64},
                               {"curve_name", ArgumentType::text},
                               {"token", ArgumentType::text},
                               {"orchestrator_authority", ArgumentType::text}}},
      run_decrypt_command, FrontendErrorCode::decrypt_decrypting_failed};
}

}  // namespace korvel::tasks
