#pragma once
// The mix command: fetch the board, mix it on a worker thread under the single permit, sign
// the proof with the trustee's key, submit the mixed board, the proof and the signature.
//
// Events: the monitor's "progress_update"s while the worker computes, then "submitting_result"
// before the submission and "task_complete" after it succeeded (task type "mixing").
#include <cstdint>
#include <string>

#include "crypto/support/expected.hpp"
#include "src/errors/task_error.hpp"
#include "src/bridge/app_state.hpp"
#include "src/bridge/command_table.hpp"
#include "src/tasks/secret_text.hpp"
#include "src/tasks/task_bodies.hpp"
#include "src/tasks/task_host.hpp"
#include "src/tasks/worker_phase.hpp"

namespace korvel::tasks {

// The worker phase of mix: the worker owns the curve name, the board and the key.
Expected<MixOutput, TaskError> run_mix_task(std::string curve_name, std::string board_text, SecretText encryption_key,
                                            std::uint64_t id, const app::AppState& state, const TaskHost& host,
                                            ThreadStarter start_thread = start_os_thread);

app::CommandDefinition mix_command();

}  // namespace korvel::tasks
