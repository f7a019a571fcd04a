/*
 * Takes the mix command from its arguments to one reply. run_mix_command hands run_mix to
 * answer_steps, which answers with its return value or for an escaped exception. run_mix fetches
 * the board, has a worker mix it through run_mix_task, signs the resulting proof on the calling
 * thread and submits board, proof and signature together. A failure at any stage returns at once,
 * so nothing is submitted unsigned.
 */
#include "src/tasks/mix_command.hpp"

#include "src/network/board_client.hpp"
#include "src/progress/progress_payload.hpp"
#include "src/tasks/command_steps.hpp"

namespace korvel::tasks {
namespace {

// Signing has no entry here; run_mix itself answers a failed signature with general_error.
constexpr StepCodes mix_codes{"mix", FrontendErrorCode::mix_mixing_failed, FrontendErrorCode::submit_mixing_request_failed};

std::optional<FrontendError> run_mix(const app::CommandContext& context, const app::CommandArguments& args,
                                     const TaskHost& host, Step& step) {
  const std::string& token = args.text("token");
  // Kept as a reference because the name is needed twice: the worker gets its own copy, and
  // signing uses it afterwards.
  const std::string& curve_name = args.text("curve_name");
  const std::uint64_t id = args.unsigned_64("id");

  auto board = network::fetch_board(args.text("board_url"), token, host.logger());
  if (!board) return frontend_error_from_fetch(board.error());

  step = Step::compute;
  auto output = run_mix_task(curve_name, std::move(board).value(), SecretText(args.text("encryption_key")), id,
                             context.state, host);
  if (!output) return FrontendError{FrontendErrorCode::mix_mixing_failed, output.error().to_string()};

  step = Step::sign;
  // Signs the proof text exactly as it is submitted below. This has to precede the submission,
  // which moves the proof out of `output`.
  auto signature = sign_mixing_proof(output->mixing_proof, args.text("signing_key"), curve_name);
  if (!signature) {
    // The contexts add up from the outside in: an empty signing key gives "failed to sign
    // mixing_proof: Failed to parse private key: Invalid string length".
    return FrontendError{FrontendErrorCode::general_error,
                         signature.error().context("failed to sign mixing_proof").to_string()};
  }

  step = Step::submit;
  auto phase = announce_phase(host.events(), id, progress::mixing, progress::submitting_result);
  const auto failed = network::submit_mixing_result(
      args.text("orchestrator_authority"), token,
      network::MixingSubmission{id, std::move(output->mixed_cryptograms), std::move(output->mixing_proof),
                                std::move(signature).value()});
  if (failed) return frontend_error_from_submit(*failed, Submission::mixing);

  // From here the mix counts as delivered, so the step moves on before the announcement can raise
  // anything.
  step = Step::finish;
  announce_completion(phase);
  return std::nullopt;
}

void run_mix_command(const app::CommandContext& context, app::CommandArguments args, app::Reply reply) {
  const TaskHost host(context.app);
  // The steps run inside this call, so the references to `args` and `host` stay valid throughout.
  answer_steps(reply, host.logger(), mix_codes, [&](Step& step) { return run_mix(context, args, host, step); });
}

}  // namespace

Expected<MixOutput, TaskError> run_mix_task(std::string curve_name, std::string board_text, SecretText encryption_key,
                                            std::uint64_t id, const app::AppState& state, const TaskHost& host,
                                            ThreadStarter start_thread) {
  const WorkerPhase phase{host.events(), host.logger(), id, progress::mixing, state, std::move(start_thread)};
  // The worker's closure owns all its inputs. It gives the board away when it runs, hence mutable
  // and good for one run, while the key stays in the closure and is lent as a view.
  return run_worker_phase<MixOutput>(
      phase, [curve = std::move(curve_name), board = std::move(board_text),
              key = std::move(encryption_key)](ProgressHandle progress) mutable {
        return mix_task(curve, std::move(board), key.view(), progress);
      });
}

app::CommandDefinition mix_command() {
  using app::ArgumentType;
  // These names must match the lookups in run_mix; signing_key is the one argument that decrypt
  // does not have.
  return app::CommandDefinition{
      app::CommandDescription{"mix",
                              true,
                              {{"app_handle", ArgumentType::app_handle},
                               {"state", ArgumentType::state},
                               {"board_url", ArgumentType::text},
                               {"encryption_key", ArgumentType::text},
                               {"id", ArgumentType::unsigned_64},
                               {"curve_name", ArgumentType::text},
                               {"token", ArgumentType::text},
                               {"orchestrator_authority", ArgumentType::text},
                               {"signing_key", ArgumentType::text}}},
      run_mix_command, FrontendErrorCode::mix_mixing_failed};
}

}  // namespace korvel::tasks
